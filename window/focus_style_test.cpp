#include "focus_style.h"

#include <QScopeGuard>
#include <QSettings>
#include <QTest>

#include <functional>
#include <map>

#include "form1.h"
#include "testing/form1_controls.h"

using driftdots::Contrast;
using driftdots::Form1;
using driftdots::kFocusContrast;
using driftdots::testing::Control;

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

// The window rendered with no control focused, and with control focused.
struct Renderings {
    QImage unfocused;
    QImage focused;
    bool Differs(const QPoint& at) const { return unfocused.pixel(at) != focused.pixel(at); }
    bool Marks(const QPoint& at) const {
        return Contrast(unfocused.pixel(at), focused.pixel(at)) >= kFocusContrast;
    }
};

Renderings RenderAroundFocus(Form1& form, QWidget* control) {
    if (QWidget* focus = QApplication::focusWidget()) {
        focus->clearFocus();
    }
    Renderings renderings;
    renderings.unfocused = form.grab().toImage();
    // Set as at start-up, not by a key: the focus shows however it came.
    control->setFocus();
    renderings.focused = form.grab().toImage();
    return renderings;
}

}  // namespace

class FocusStyleTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        DesktopPalette() = QApplication::palette();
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
            for (const char* control :
                 {"HScroll1", "Picture1", "cmdStartStop", "cmdAdd", "cmdRemove", "Check1"}) {
                QTest::addRow("%s, %s", qPrintable(palette), control)
                    << palette << QString::fromLatin1(control);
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
        QCOMPARE(renderings.focused.size(), form.size());

        const QRect box = focused->geometry();
        const QRect near = box.adjusted(-4, -4, 4, 4) & form.rect();
        int marked = 0;
        for (int y = 0; y < form.height(); ++y) {
            for (int x = 0; x < form.width(); ++x) {
                if (renderings.Differs({x, y})) {
                    QVERIFY2(near.contains(x, y), qPrintable(At(x, y) + " changed"));
                    marked += renderings.Marks({x, y}) ? 1 : 0;
                }
            }
        }
        const int perimeter = 2 * (box.width() + box.height()) - 4;
        QVERIFY2(marked >= perimeter,
                 qPrintable(QStringLiteral("%1 of %2").arg(marked).arg(perimeter)));

        // Within 4 px of each edge, inside or out.
        const std::map<QString, QRect> sides{
            {"left", QRect(box.left() - 4, box.top(), 9, box.height())},
            {"right", QRect(box.right() - 4, box.top(), 9, box.height())},
            {"top", QRect(box.left(), box.top() - 4, box.width(), 9)},
            {"bottom", QRect(box.left(), box.bottom() - 4, box.width(), 9)}};
        for (const auto& [side, strip] : sides) {
            bool seen = false;
            const QRect within = strip & form.rect();
            for (int y = within.top(); y <= within.bottom() && !seen; ++y) {
                for (int x = within.left(); x <= within.right() && !seen; ++x) {
                    seen = renderings.Marks({x, y});
                }
            }
            QVERIFY2(seen, qPrintable("nothing marks the " + side));
        }
    }

    // The window paints the canvas's and Tails' rings, so the window must be
    // repainted as either gains and loses the focus: what is on the screen
    // shows.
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
        const QPoint ring = ringed->geometry().topLeft() - QPoint(2, 2);
        const auto onScreen = [&] {
            QCoreApplication::processEvents();
            return form.screen()->grabWindow(form.winId()).toImage().pixel(ring);
        };
        const QRgb unfocused = onScreen();
        ringed->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return onScreen() != unfocused; }));
        form.cmdStartStop->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return onScreen() == unfocused; }));
    }

    // Tails' ring lies around its box: a caption fitted to the box may fill
    // it from top to bottom, and a ring inside would hide the top of "Tails"
    // and the edges of the indicator.
    void tailsKeepsItsIndicatorAndCaptionWhenFocused_data() {
        QTest::addColumn<QFont>("font");
        QTest::newRow("the desktop's font") << QApplication::font();
        QTest::newRow("DejaVu Sans 12") << QFont("DejaVu Sans", 12);
        QTest::newRow("Cantarell 11") << QFont("Cantarell", 11);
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
        const QRect box = form.Check1->geometry();
        QCOMPARE(renderings.focused.copy(box), renderings.unfocused.copy(box));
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
        const QRect onScreen = drawable.translated(form.Picture1->pos());
        QCOMPARE(renderings.focused.copy(onScreen), renderings.unfocused.copy(onScreen));
        QCOMPARE(renderings.focused.copy(onScreen), picture);
    }
};

QTEST_MAIN(FocusStyleTest)
#include "focus_style_test.moc"
