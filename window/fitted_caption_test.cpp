#include "fitted_caption.h"

#include <QFontDatabase>
#include <QTest>

#include <algorithm>

#include "form1.h"
#include "testing/caption_pixels.h"
#include "testing/expected_ratio.h"
#include "testing/form1_controls.h"
#include "testing/settled_theme.h"

using driftdots::CaptionArea;
using driftdots::Form1;
using driftdots::testing::Captioned;
using driftdots::testing::CaptionInk;
using driftdots::testing::CaptionOf;
using driftdots::testing::Describe;
using driftdots::testing::FitsIn;
using driftdots::testing::UnclippedInk;

namespace {

// The font a control draws its caption in; every captioned control of the
// window fits its caption.
QFont CaptionFont(QWidget* control) {
    using driftdots::FittedCaption;
    if (auto* label = dynamic_cast<FittedCaption<QLabel>*>(control)) {
        return label->CaptionFont();
    }
    if (auto* button = dynamic_cast<FittedCaption<driftdots::CommandButton>*>(control)) {
        return button->CaptionFont();
    }
    if (auto* box = dynamic_cast<FittedCaption<QCheckBox>*>(control)) {
        return box->CaptionFont();
    }
    qFatal("%s fits no caption", qPrintable(control->objectName()));
}

QString Named(const QFont& font) {
    const QFontInfo info(font);
    return QStringLiteral("%1 %2 pt").arg(info.family()).arg(info.pointSizeF());
}

// set as asked for in the families of used: the size the fitting starts
// from in the family it drew in.
QFont Asked(const QFont& set, const QFont& used) {
    QFont asked = set;
    asked.setFamilies(used.families());
    return asked;
}

// What fitted captions must be, each alone or a few sharing a font: in
// their font's family, where that face scales; drawn whole, where
// CaptionArea allows, as a plain Qt control draws them in that font; and in
// their own font where that fits them all, else at the largest size that
// does.
void CheckCaptions(Form1& form, const std::vector<QWidget*>& sharing) {
    const QFont set = sharing.front()->font();
    const QFont used = CaptionFont(sharing.front());
    const QFontInfo matched(set);
    if (QFontDatabase::isSmoothlyScalable(matched.family(), matched.styleName())) {
        QCOMPARE(QFontInfo(used).family(), matched.family());
    }
    const auto inks = CaptionInk(form, sharing);
    bool allFit = true;
    for (std::size_t i = 0; i < sharing.size(); ++i) {
        QWidget* control = sharing[i];
        const QString what = CaptionOf(control) + QStringLiteral(" in ") + Named(used);
        QCOMPARE(CaptionFont(control), used);
        const driftdots::testing::Pixels whole = UnclippedInk(*control, used);
        QVERIFY2(!whole.Empty(), qPrintable(what + " inks nothing"));
        QVERIFY2(whole.Bounds(CaptionArea(*control)).isEmpty(),
                 qPrintable(what + QStringLiteral(": ink %1 outside %2")
                                       .arg(Describe(whole.Bounds(CaptionArea(*control))),
                                            Describe(CaptionArea(*control)))));
        QVERIFY2(inks[i].InksAlike(whole),
                 qPrintable(what + QStringLiteral(" shows %1 of its ink %2")
                                       .arg(Describe(inks[i].Bounds()), Describe(whole.Bounds()))));
        allFit = allFit && FitsIn(set, *control);
    }
    if (allFit) {
        QCOMPARE(used, set);
    } else if (QFontInfo(used).pointSizeF() < QFontInfo(Asked(set, used)).pointSizeF()) {
        // Made smaller than the size asked for, not merely drawn in a later
        // family of the font's, at that size.
        QFont larger = used;
        larger.setPointSizeF(used.pointSizeF() + driftdots::kCaptionFitStep);
        bool largerFits = true;
        for (QWidget* control : sharing) {
            largerFits = largerFits && FitsIn(larger, *control);
        }
        QVERIFY2(!largerFits, qPrintable(Named(used) + " is not the largest that fits"));
    }
}

// Every caption of the window: the control array Label1, "Fast" and "Slow",
// shares one font, as the two ends of one scale; each other caption has its own.
void CheckEveryCaption(Form1& form) {
    const std::vector<QWidget*> ends(form.Label1.begin(), form.Label1.end());
    for (QWidget* control : Captioned(form)) {
        if (std::find(ends.begin(), ends.end(), control) == ends.end()) {
            CheckCaptions(form, {control});
        } else if (control == ends.front()) {
            CheckCaptions(form, ends);
        }
        if (QTest::currentTestFailed()) {
            return;
        }
    }
}

}  // namespace

class FittedCaptionTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        driftdots::testing::SettleTheme();
        desktopFont_ = QApplication::font();
        driftdots::testing::VerifyExpectedRatio();
    }
    void cleanup() { QApplication::setFont(desktopFont_); }

    // Every caption in the window, in each desktop font at each size: those
    // in the desktop's font and those with a bold font of their own.
    void captionsShowWholeInTheDesktopsFontOrTheLargestThatFits_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        // DejaVu Sans is Debian's default, Cantarell GNOME's, Noto Sans
        // KDE's, and Liberation Sans measures as Arial does.
        for (const char* family : {"DejaVu Sans", "Cantarell", "Liberation Sans", "Noto Sans"}) {
            for (int points = 8; points <= 16; ++points) {
                QTest::addRow("%s %d pt", family, points) << QString::fromLatin1(family) << points;
            }
        }
    }

    void captionsShowWholeInTheDesktopsFontOrTheLargestThatFits() {
        QFETCH(QString, family);
        QFETCH(int, points);
        QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family + " is not installed"));
        QApplication::setFont(QFont(family, points));
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (QWidget* control : Captioned(form)) {
            if (!control->testAttribute(Qt::WA_SetFont)) {
                QCOMPARE(control->font(), QApplication::font());
            }
        }
        CheckEveryCaption(form);
    }

    // "Fast" and "Slow" have a bold font of their own, in boxes sized to
    // them in the designed family. Whichever family stands in for it, they
    // are the two ends of one scale: one face at one size, on one baseline.
    // Were the one that fits no longer in that face to be drawn in the next
    // family of the list, it would come out in another face, lower.
    void fastAndSlowAreOneFaceAtOneSizeOnOneBaseline_data() {
        QTest::addColumn<QString>("family");  // empty: as the window sets them
        QTest::newRow("as designed") << QString();
        for (const char* family : {"Liberation Sans", "DejaVu Sans", "Cantarell", "Noto Sans"}) {
            QTest::newRow(family) << QString::fromLatin1(family);
        }
    }

    void fastAndSlowAreOneFaceAtOneSizeOnOneBaseline() {
        QFETCH(QString, family);
        Form1 form;
        if (!family.isEmpty()) {
            QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family + " is not installed"));
            QFont bold(family);
            bold.setPixelSize(11);
            bold.setWeight(QFont::Bold);
            for (QLabel* label : form.Label1) {
                label->setFont(bold);
            }
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QFontInfo fast(form.Label1[0]->CaptionFont());
        const QFontInfo slow(form.Label1[1]->CaptionFont());
        const bool oneFace =
            slow.family() == fast.family() && slow.styleName() == fast.styleName() &&
            slow.pointSizeF() == fast.pointSizeF() && slow.weight() == fast.weight();
        const auto inks = CaptionInk(form, {form.Label1[0], form.Label1[1]});
        const int fastBase = inks[0].Bounds().bottom();
        const int slowBase = inks[1].Bounds().bottom();
        QVERIFY2(oneFace && qAbs(fastBase - slowBase) <= 1,
                 qPrintable(QStringLiteral("\"Fast\" in %1 ends on row %2, \"Slow\" in %3 on %4")
                                .arg(Named(form.Label1[0]->CaptionFont()))
                                .arg(fastBase)
                                .arg(Named(form.Label1[1]->CaptionFont()))
                                .arg(slowBase)));
        CheckCaptions(form, {form.Label1[0], form.Label1[1]});
    }

    // A caption that fits at no size, as one set against an edge can be at a
    // fractional pixel ratio, keeps its font; shrunk to the smallest size
    // tried, it was drawn at 1 pt and vanished from the window.
    void aCaptionThatFitsAtNoSizeKeepsItsFont() {
        QLabel label(QStringLiteral("Slow"));
        QFont bold(QStringLiteral("DejaVu Sans"));
        bold.setPixelSize(11);
        bold.setWeight(QFont::Bold);
        const QRect room(0, 0, 1, 1);
        QCOMPARE(driftdots::FontThatFits(
                     bold, {{label.text(), room, Qt::AlignRight | Qt::AlignTop, &label}}),
                 bold);
    }

    // With no font set here: Qt's own, or under tests/session/desktop_theme_test.sh
    // the one a desktop's theme gives, which must then be the one it names.
    void captionsShowWholeInTheDesktopsOwnFont() {
        if (const QString expected = qEnvironmentVariable("DRIFTDOTS_DESKTOP_FONT");
            !expected.isEmpty()) {
            QFont font;
            QVERIFY(font.fromString(expected));
            QCOMPARE(QFontInfo(QApplication::font()).family(), font.family());
            QCOMPARE(QApplication::font().pointSize(), font.pointSize());
        }
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        CheckEveryCaption(form);
    }

    // The caption follows the desktop's font both ways: a font that grows
    // past the box shrinks the caption, and one that fits again is used as
    // it is, not kept at the smaller size.
    void captionsFollowFontChangesWhileRunning_data() {
        QTest::addColumn<bool>("onTheWindow");  // else on the application
        QTest::newRow("application font") << false;
        QTest::newRow("window font") << true;
    }

    void captionsFollowFontChangesWhileRunning() {
        QFETCH(bool, onTheWindow);
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (const int points : {16, 8, 14, 9}) {
            const QFont font(QStringLiteral("Cantarell"), points);
            if (onTheWindow) {
                form.setFont(font);
            } else {
                QApplication::setFont(font);
            }
            // The application's font reaches its widgets through the event loop.
            QCoreApplication::processEvents();
            // Each caption in the desktop's font, as the layout lists them.
            for (QWidget* control : Captioned(form)) {
                if (!control->testAttribute(Qt::WA_SetFont)) {
                    CheckCaptions(form, {control});
                }
            }
            QCOMPARE(QFontInfo(form.cmdStartStop->font()).pointSize(), points);
        }
        QCOMPARE(form.cmdStartStop->CaptionFont(), form.cmdStartStop->font());
    }

  private:
    // The font the application started with: Qt's own, or a desktop theme's.
    QFont desktopFont_;
};

QTEST_MAIN(FittedCaptionTest)
#include "fitted_caption_test.moc"
