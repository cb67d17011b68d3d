#include "focus_style.h"

#include <QPaintEvent>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QtMath>

#include <functional>
#include <map>

#include "device_pixels.h"
#include "form1.h"
#include "testing/caption_pixels.h"
#include "testing/expected_ratio.h"
#include "testing/form1_controls.h"
#include "testing/settled_theme.h"

using driftdots::Canvas;
using driftdots::Contrast;
using driftdots::DevicePixels;
using driftdots::Form1;
using driftdots::kFocusContrast;
using driftdots::testing::Captioned;
using driftdots::testing::CaptionInk;
using driftdots::testing::CaptionOf;
using driftdots::testing::Control;
using driftdots::testing::Controls;
using driftdots::testing::LaidOut;

namespace {

QString At(int x, int y) {
    return QStringLiteral("(%1, %2)").arg(x).arg(y);
}

QByteArray Bytes(const QImage& image) {
    return {reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()};
}

// qt6ct's "darker" scheme, as Debian ships it: the colours of the active
// group, one per role in QPalette's order.
QPalette QtctDarker() {
    const QString path = QStringLiteral("/usr/share/qt6ct/colors/darker.conf");
    if (!QFile::exists(path)) {
        qFatal("%s is missing (package qt6ct)", qPrintable(path));
    }
    const QStringList colours =
        QSettings(path, QSettings::IniFormat).value("ColorScheme/active_colors").toStringList();
    QPalette palette;
    for (int role = 0; role < colours.size() && role < QPalette::NColorRoles; ++role) {
        palette.setColor(static_cast<QPalette::ColorRole>(role), QColor(colours[role].trimmed()));
    }
    return palette;
}

// The palette the application started with: Qt's own, or under
// tests/session/desktop_theme_test.sh the one a desktop's theme gives.
QPalette& DesktopPalette() {
    static QPalette palette;
    return palette;
}

// Text on a background as Qt derives it from the background colour alone,
// with every role set: a role left unset is filled from the desktop's
// palette, and qt6ct 0.10 fills the highlight otherwise than 0.7 does.
QPalette OnBackground(const QColor& background) {
    QPalette palette(background);
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const auto each = static_cast<QPalette::ColorRole>(role);
            palette.setBrush(group, each, palette.brush(group, each));
        }
    }
    return palette;
}

const std::map<QString, std::function<QPalette()>>& Palettes() {
    static const std::map<QString, std::function<QPalette()>> palettes{
        {"the desktop's own", [] { return DesktopPalette(); }},
        {"light", [] { return QApplication::style()->standardPalette(); }},
        {"qt6ct darker", QtctDarker},
        {"black on white", [] { return OnBackground(Qt::white); }},
        {"white on black", [] { return OnBackground(Qt::black); }}};
    return palettes;
}

// The window rendered with no control focused and with control focused, in
// its device pixels. The canvas's frame is no part of what the focus may
// change: at 150 % and 175 % Qt 6.8 draws the pixels its lines half cover
// one way or the other from one paint to the next, focused or not.
struct Renderings {
    QImage unfocused;
    QImage focused;
    QRegion unsteady;
    bool Differs(const QPoint& at) const {
        return unfocused.pixel(at) != focused.pixel(at) && !unsteady.contains(at);
    }
    bool Marks(const QPoint& at) const {
        return Differs(at) && Contrast(unfocused.pixel(at), focused.pixel(at)) >= kFocusContrast;
    }
    int ChangedIn(const QRect& area) const {
        int changed = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                changed += Differs({x, y}) ? 1 : 0;
            }
        }
        return changed;
    }
};

void ClearFocus() {
    if (QWidget* focus = QApplication::focusWidget()) {
        focus->clearFocus();
    }
}

Renderings RenderAroundFocus(Form1& form, QWidget* control) {
    ClearFocus();
    Renderings renderings;
    const Canvas& canvas = *form.Picture1;
    // The frame, and the pixels its inner edge may half cover.
    const QRect inside = DevicePixels(canvas.contentsRect(), driftdots::ToWindowPixels(canvas));
    renderings.unsteady = QRegion(DevicePixels(canvas)).subtracted(inside.adjusted(1, 1, -1, -1));
    renderings.unfocused = form.grab().toImage();
    // Set as at start-up, not by a key: the focus shows however it came.
    control->setFocus();
    renderings.focused = form.grab().toImage();
    return renderings;
}

// The fonts desktops give the window: Qt's own or the theme's, Debian's
// DejaVu Sans, GNOME's Cantarell 11, qt6ct's DejaVu Sans 12 here, KDE's
// Noto Sans 10, and a large one.
const std::map<QString, QFont>& DesktopFonts() {
    static const std::map<QString, QFont> fonts{
        {"the desktop's own", QApplication::font()},  {"DejaVu Sans 9", QFont("DejaVu Sans", 9)},
        {"DejaVu Sans 12", QFont("DejaVu Sans", 12)}, {"Cantarell 11", QFont("Cantarell", 11)},
        {"Noto Sans 10", QFont("Noto Sans", 10)},     {"DejaVu Sans 16", QFont("DejaVu Sans", 16)}};
    return fonts;
}

// What a widget repaints.
class RepaintSpy : public QObject {
  public:
    explicit RepaintSpy(QWidget& widget) { widget.installEventFilter(this); }
    QRegion Region() const { return region_; }
    void Clear() { region_ = QRegion(); }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            region_ += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }

  private:
    QRegion region_;
};

}  // namespace

class FocusStyleTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        driftdots::testing::SettleTheme();
        DesktopPalette() = QApplication::palette();
        driftdots::testing::VerifyExpectedRatio();
        if (const QString window = qEnvironmentVariable("DRIFTDOTS_DESKTOP_WINDOW");
            !window.isEmpty()) {
            QCOMPARE(DesktopPalette().color(QPalette::Window), QColor(window));
        }
    }
    void cleanup() { QApplication::setPalette(DesktopPalette()); }

    void contrastIsMeasuredAsTheGuidelinesDo_data() {
        QTest::addColumn<QColor>("one");
        QTest::addColumn<QColor>("other");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("the same") << QColor("#308CC6") << QColor("#308CC6") << 1.0;
        QTest::newRow("Fusion's highlight on its window")
            << QColor("#308CC6") << QColor("#EFEFEF") << 3.21;
        QTest::newRow("qt6ct darker's highlight on its window")
            << QColor("#12608A") << QColor("#222020") << 2.37;
    }

    void contrastIsMeasuredAsTheGuidelinesDo() {
        QFETCH(QColor, one);
        QFETCH(QColor, other);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(Contrast(one, other) - ratio) < 0.01,
                 qPrintable(QString::number(Contrast(one, other))));
    }

    void theRingIsTheHighlightOnlyWhereItStandsOut_data() {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QPalette::ColorRole>("ring");
        QTest::newRow("light") << "light" << QPalette::Highlight;
        QTest::newRow("qt6ct darker") << "qt6ct darker" << QPalette::WindowText;
        QTest::newRow("black on white") << "black on white" << QPalette::Highlight;
        QTest::newRow("white on black") << "white on black" << QPalette::WindowText;
    }

    void theRingIsTheHighlightOnlyWhereItStandsOut() {
        QFETCH(QString, palette);
        QFETCH(QPalette::ColorRole, ring);
        const QPalette colours = Palettes().at(palette)();
        const driftdots::FocusRingColours chosen = driftdots::FocusRingColoursOf(colours);
        QCOMPARE(chosen.ring, colours.color(ring));
        QVERIFY(Contrast(chosen.ring, colours.color(QPalette::Window)) >= kFocusContrast);
        QVERIFY(Contrast(chosen.edge, chosen.ring) >= kFocusContrast);
    }

    // What a keyboard user must be able to see: the pixels the focus changes
    // contrast 3:1 with what they were, on at least as many pixels as a 1-px
    // line all round the control, on every side of it; and nothing changes
    // away from it.
    void marksTheFocusVisiblyOnlyAroundTheFocusedControl_data() {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("control");
        for (const auto& [palette, make] : Palettes()) {
            for (const QString& control : LaidOut(Controls::TabStops)) {
                QTest::addRow("%s, %s", qPrintable(palette), qPrintable(control))
                    << palette << control;
            }
        }
    }

    void marksTheFocusVisiblyOnlyAroundTheFocusedControl() {
        QFETCH(QString, palette);
        QFETCH(QString, control);
        QApplication::setPalette(Palettes().at(palette)());
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QWidget* focused = Control(form, control);
        const Renderings renderings = RenderAroundFocus(form, focused);
        QCOMPARE(QApplication::focusWidget(), focused);
        const qreal ratio = form.devicePixelRatioF();
        QCOMPARE(renderings.focused.size(), (QSizeF(form.size()) * ratio).toSize());

        // In device pixels: 4 logical pixels round the control's box.
        const QRect box = DevicePixels(*focused);
        const int reach = qCeil(4 * ratio);
        const QRect image = renderings.focused.rect();
        const QRect near = box.adjusted(-reach, -reach, reach, reach) & image;
        int marked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (renderings.Differs({x, y})) {
                    QVERIFY2(near.contains(x, y), qPrintable(At(x, y) + " changed"));
                    marked += renderings.Marks({x, y}) ? 1 : 0;
                }
            }
        }
        const int perimeter = 2 * (box.width() + box.height()) - 4;
        QVERIFY2(marked >= perimeter,
                 qPrintable(QStringLiteral("%1 of %2").arg(marked).arg(perimeter)));

        // Within reach of each edge, inside or out.
        const int across = 2 * reach + 1;
        const std::map<QString, QRect> sides{
            {"left", QRect(box.left() - reach, box.top(), across, box.height())},
            {"right", QRect(box.right() - reach, box.top(), across, box.height())},
            {"top", QRect(box.left(), box.top() - reach, box.width(), across)},
            {"bottom", QRect(box.left(), box.bottom() - reach, box.width(), across)}};
        for (const auto& [side, strip] : sides) {
            bool seen = false;
            const QRect within = strip & image;
            for (int y = within.top(); y <= within.bottom() && !seen; ++y) {
                for (int x = within.left(); x <= within.right() && !seen; ++x) {
                    seen = renderings.Marks({x, y});
                }
            }
            QVERIFY2(seen, qPrintable("nothing marks the " + side));
        }
    }

    // With the focus on each control in turn, no caption of the window loses
    // a pixel of its ink: a ring drawn over a caption, as one 3 px inside a
    // button whose caption was fitted 1 px inside it, hides the ends of the
    // letters, "S" and "p" of "Start/Stop" in KDE's Noto Sans 10.
    void noFocusRingCoversACaption_data() {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("control");
        for (const auto& [font, unused] : DesktopFonts()) {
            for (const QString& control : LaidOut(Controls::TabStops)) {
                QTest::addRow("%s, %s focused", qPrintable(font), qPrintable(control))
                    << font << control;
            }
        }
    }

    void noFocusRingCoversACaption() {
        QFETCH(QString, font);
        QFETCH(QString, control);
        const QFont desktop = QApplication::font();
        QApplication::setFont(DesktopFonts().at(font));
        const auto restore = qScopeGuard([&] { QApplication::setFont(desktop); });
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        ClearFocus();
        const std::vector<QWidget*> captioned = Captioned(form);
        const auto inks = CaptionInk(form, captioned);
        const Renderings renderings = RenderAroundFocus(form, Control(form, control));
        for (std::size_t i = 0; i < captioned.size(); ++i) {
            QVERIFY2(!inks[i].Empty(), qPrintable(CaptionOf(captioned[i]) + " shows no ink"));
            int covered = 0;
            for (const auto& [at, coverage] : inks[i].coverage) {
                const QPoint pixel(at.second, at.first);
                covered += coverage >= driftdots::kInkCoverage && renderings.Differs(pixel) ? 1 : 0;
            }
            QVERIFY2(covered == 0, qPrintable(QStringLiteral("the ring covers %1 pixels of %2")
                                                  .arg(covered)
                                                  .arg(CaptionOf(captioned[i]))));
        }
    }

    // The window paints the canvas's and Tails' rings, so the window must
    // repaint all the pixels of a ring as either gains and loses the focus,
    // or the ring stays on the screen, or part of it is missing.
    void theWindowsRingsComeAndGoWithTheFocus_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("Picture1") << "Picture1";
        QTest::newRow("Check1") << "Check1";
    }

    void theWindowsRingsComeAndGoWithTheFocus() {
        QFETCH(QString, control);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget* ringed = Control(form, control);
        // The ring's pixels, in the window's logical pixels.
        const qreal ratio = form.devicePixelRatioF();
        const int reach = qCeil(driftdots::FocusRingPixelsAt(ratio).Width() / ratio);
        const QRect ring = ringed->geometry().adjusted(-reach, -reach, reach, reach);
        RepaintSpy repainted(form);
        ringed->setFocus();
        QVERIFY2(QTest::qWaitFor([&] { return repainted.Region().contains(ring); }),
                 "the ring is not drawn");
        repainted.Clear();
        form.cmdStartStop->setFocus();
        QVERIFY2(QTest::qWaitFor([&] { return repainted.Region().contains(ring); }),
                 "the ring is not taken away");
    }

    // Tails' ring lies around its box: a caption fitted to the box may fill
    // it from top to bottom, and a ring inside would hide the top of "Tails"
    // and the edges of the indicator.
    void tailsKeepsItsIndicatorAndCaptionWhenFocused_data() {
        QTest::addColumn<QFont>("font");
        QTest::newRow("the desktop's font") << QApplication::font();
        QTest::newRow("DejaVu Sans 12") << QFont("DejaVu Sans", 12);
        QTest::newRow("Cantarell 11") << QFont("Cantarell", 11);
        QTest::newRow("Noto Sans 10") << QFont("Noto Sans", 10);
        QTest::newRow("DejaVu Sans 16") << QFont("DejaVu Sans", 16);
    }

    void tailsKeepsItsIndicatorAndCaptionWhenFocused() {
        QFETCH(QFont, font);
        const QFont desktop = QApplication::font();
        QApplication::setFont(font);
        const auto restore = qScopeGuard([&] { QApplication::setFont(desktop); });
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const Renderings renderings = RenderAroundFocus(form, form.Check1);
        QVERIFY(form.Check1->hasFocus());
        QCOMPARE(renderings.ChangedIn(DevicePixels(*form.Check1)), 0);
    }

    // The canvas's ring lies around its frame: were it drawn inside, it
    // would cover dots at the edges, and a smaller drawable area would move
    // the rebound lines.
    void theCanvasKeepsItsPictureAndDrawableAreaWhenFocused() {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(QMetaObject::invokeMethod(&form, "TimerTicked"));
        const QImage picture = form.Picture1->Picture();
        const QRect drawable = form.Picture1->contentsRect();

        const Renderings renderings = RenderAroundFocus(form, form.Picture1);
        QVERIFY(form.Picture1->hasFocus());
        QCOMPARE(form.Picture1->contentsRect(), drawable);
        QCOMPARE(Bytes(form.Picture1->Picture()), Bytes(picture));
        const QRect onScreen =
            driftdots::DevicePixels(drawable, driftdots::ToWindowPixels(*form.Picture1));
        QCOMPARE(renderings.ChangedIn(onScreen), 0);
        // At a ratio of 1 the picture is shown pixel for pixel.
        if (form.devicePixelRatioF() == 1) {
            QCOMPARE(renderings.focused.copy(onScreen), picture);
        }
    }
};

QTEST_MAIN(FocusStyleTest)
#include "focus_style_test.moc"
