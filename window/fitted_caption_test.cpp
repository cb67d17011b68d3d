#include "fitted_caption.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTest>

#include <memory>

#include "form1.h"

using driftdots::Form1;

namespace {

// The room the style gives a caption, asked of the style directly.
QRect StyleRoom(const QAbstractButton* control) {
    QStyleOptionButton option;
    option.initFrom(control);
    option.text = control->text();
    const bool checkBox = qobject_cast<const QCheckBox*>(control) != nullptr;
    return control->style()->subElementRect(
        checkBox ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, control);
}

// Where the caption's ink lies, in the control's logical pixels: what a
// rendering with the caption has that one without it has not.
template <class Control>
QRect Ink(Control* control) {
    const QString caption = control->text();
    const QImage with = control->grab().toImage();
    control->setText(QString());
    const QImage without = control->grab().toImage();
    control->setText(caption);
    QRect ink;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y)) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    const qreal ratio = with.devicePixelRatio();
    return QRectF(ink.x() / ratio, ink.y() / ratio, ink.width() / ratio, ink.height() / ratio)
        .toAlignedRect();
}

// Whether the caption is drawn whole: no stroke reaches the control's
// edges, where it would be cut off.
bool DrawnWhole(QAbstractButton* control) {
    const QRect ink = Ink(control);
    return !ink.isEmpty() && control->rect().adjusted(1, 1, -1, -1).contains(ink);
}

// Whether the caption fits in font: its advance in the room the style gives
// it, and, drawn so by a plain control of the same kind, box and style, whole.
bool Fits(const QFont& font, QAbstractButton* like) {
    std::unique_ptr<QAbstractButton> plain;
    if (qobject_cast<QCheckBox*>(like) != nullptr) {
        plain = std::make_unique<QCheckBox>(like->text());
    } else {
        plain = std::make_unique<QPushButton>(like->text());
    }
    plain->setStyle(like->style());
    plain->setFont(font);
    plain->resize(like->size());
    const QFontMetricsF metrics(font, like);
    return metrics.horizontalAdvance(like->text()) <= StyleRoom(like).width() &&
           DrawnWhole(plain.get());
}

// The ink of label's caption drawn in font without any clipping: in its
// alignment, in its box, on a picture with room all round.
QRect UnclippedInk(const QLabel* label, const QFont& font) {
    const int margin = label->height();
    const qreal ratio = label->devicePixelRatioF();
    QImage picture((QSizeF(label->size() + QSize(2 * margin, 2 * margin)) * ratio).toSize(),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.drawText(label->contentsRect().translated(margin, margin),
                     static_cast<int>(label->alignment()), label->text());
    painter.end();
    QRect ink;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) != 0) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return QRectF(ink.x() / ratio - margin, ink.y() / ratio - margin, ink.width() / ratio,
                  ink.height() / ratio)
        .toAlignedRect();
}

template <class Control>
void CheckCaption(Control* control, const QFont& desktop) {
    const QFont used = control->CaptionFont();
    const QString what = control->text() + QStringLiteral(" in ") + QFontInfo(used).family() +
                         QStringLiteral(" %1 pt").arg(QFontInfo(used).pointSizeF());
    QCOMPARE(control->font(), desktop);
    QCOMPARE(QFontInfo(used).family(), QFontInfo(desktop).family());
    QVERIFY2(DrawnWhole(control), qPrintable(what));
    QVERIFY2(Fits(used, control), qPrintable(what));
    if (Fits(desktop, control)) {
        QCOMPARE(used, desktop);
    } else {
        // The largest size that fits, not merely one.
        QFont larger = used;
        larger.setPointSizeF(used.pointSizeF() + driftdots::kCaptionFitStep);
        QVERIFY2(!Fits(larger, control), qPrintable(what));
    }
}

}  // namespace

class FittedCaptionTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { desktopFont_ = QApplication::font(); }
    void cleanup() { QApplication::setFont(desktopFont_); }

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
        const QFont desktop = QApplication::font();
        CheckCaption(form.cmdStartStop, desktop);
        CheckCaption(form.Check1, desktop);
        // The controls with their own bold font keep it.
        for (const QWidget* own : {static_cast<const QWidget*>(form.cmdAdd),
                                   static_cast<const QWidget*>(form.Label1[0])}) {
            QCOMPARE(own->font().pixelSize(), 11);
            QVERIFY(own->font().bold());
        }
    }

    // "Fast" and "Slow" have a bold font of their own, in boxes sized to
    // them in the designed family; a wider family that stands in is drawn
    // small enough to show whole, and one that fits is left as it is.
    void theBoldLabelsShowWholeInWhicheverFamilyStandsIn_data() {
        QTest::addColumn<QString>("family");
        for (const char* family : {"Liberation Sans", "DejaVu Sans", "Cantarell", "Noto Sans"}) {
            QTest::newRow(family) << QString::fromLatin1(family);
        }
    }

    void theBoldLabelsShowWholeInWhicheverFamilyStandsIn() {
        QFETCH(QString, family);
        QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family + " is not installed"));
        Form1 form;
        for (auto* label : form.Label1) {
            QFont bold(family);
            bold.setPixelSize(11);
            bold.setWeight(QFont::Bold);
            label->setFont(bold);
            const bool fitsAsItIs =
                label->rect().contains(UnclippedInk(label, bold)) &&
                QFontMetricsF(bold, label).horizontalAdvance(label->text()) <= label->width();
            const QFont used = label->CaptionFont();
            const QRect ink = UnclippedInk(label, used);
            QVERIFY2(label->rect().contains(ink), qPrintable(label->text()));
            QCOMPARE(Ink(label), ink);
            QCOMPARE(used == bold, fitsAsItIs);
            QCOMPARE(label->font(), bold);
        }
        // As the window sets them.
        Form1 designed;
        for (auto* label : designed.Label1) {
            const QFont used = label->CaptionFont();
            QCOMPARE(Ink(label), UnclippedInk(label, used));
            QVERIFY(QFontMetricsF(used, label).horizontalAdvance(label->text()) <= label->width());
        }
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
        QCOMPARE(driftdots::FontThatFits(bold, label.text(), room, Qt::AlignRight | Qt::AlignTop,
                                         room, label),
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
        CheckCaption(form.cmdStartStop, QApplication::font(form.cmdStartStop));
        CheckCaption(form.Check1, QApplication::font(form.Check1));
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
            CheckCaption(form.cmdStartStop, form.cmdStartStop->font());
            CheckCaption(form.Check1, form.Check1->font());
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
