/*
 * Drives a real Form1 through mouse clicks, key events and direct calls to its slots, then checks
 * the widgets, the animation state behind them and the pixels on the canvas. Most tests build a
 * fresh window and call TimerTicked by name, so that a tick runs at a known moment instead of when
 * the timer fires. Where dot positions matter, TwoDotWindow scripts the random draws before the
 * window exists, which fixes each dot's place, speed and colour. The last tests queue a close, a
 * tick or a click first and then run a tick, so that the queued call arrives while that tick pumps
 * events.
 */
#include "form1.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "testing/expected_ratio.h"
#include "testing/form1_controls.h"
#include "testing/scripted_draws.h"
#include "testing/scroll_bar_part.h"

using driftdots::Form1;
using driftdots::Generator;
using driftdots::ProcessGenerator;
using driftdots::testing::Button;
using driftdots::testing::Control;
using driftdots::testing::Controls;
using driftdots::testing::kNoRedraw;
using driftdots::testing::LaidOut;
using driftdots::testing::ScriptedDraws;
using driftdots::testing::UniformFor;

namespace {

// Scripts a dot in AddDot's draw order: position, velocity, then each colour
// followed by its own velocity (kept at 0 so colours stay put).
void PushDot(ScriptedDraws& draws, int x, int y, int vx, int vy, int red, int green, int blue) {
    // One dot takes ten draws, and the script is consumed strictly in order, so a missing or
    // swapped entry would shift the values of this dot and of those scripted after it.
    draws.Push({UniformFor(0, 413, x), UniformFor(0, 221, y), UniformFor(-10, 10, vx),
                UniformFor(-10, 10, vy), UniformFor(0, 255, red), UniformFor(-15, 15, 0),
                UniformFor(0, 255, green), UniformFor(-15, 15, 0), UniformFor(0, 255, blue),
                UniformFor(-15, 15, 0)});
}

// A window with two known dots: red at (100, 100) moving right by 10 per
// tick, blue at (300, 150) moving left. Ticks re-draw no velocity.
struct TwoDotWindow {
    // The whole script has to be in place before Form1 is built, because the window already has
    // its dots once its constructor returns. The dot count is drawn first, then the first dot's
    // ten values, then the second's.
    TwoDotWindow() {
        draws.Push(0.0f);  // two dots
        PushDot(draws, 100, 100, 10, 0, 255, 0, 0);
        PushDot(draws, 300, 150, -10, 0, 0, 0, 255);
        // Answers the draws that ticks make once the script has run out. A test can still push
        // another dot later, as the one that presses "+" does.
        draws.SetFallback(kNoRedraw);
        form = std::make_unique<Form1>();
    }
    // The picture's pixel at a point given in logical pixels, at any ratio.
    QRgb Pixel(int x, int y) const {
        // The picture is stored in device pixels. At a ratio of 1.5 the logical point (110, 100)
        // is read at (165, 150).
        const QImage picture = form->Picture1->Picture();
        const qreal ratio = picture.devicePixelRatio();
        return picture.pixel(qRound(x * ratio), qRound(y * ratio));
    }
    // TimerTicked is a private slot, so it is reached by name through the meta-object. The window
    // lives in the calling thread, so the tick has finished when this returns.
    void Tick() { QVERIFY(QMetaObject::invokeMethod(form.get(), "TimerTicked")); }

    // Declared before the window, so that it is built first and destroyed last: members go in
    // reverse order of declaration.
    ScriptedDraws draws;
    std::unique_ptr<Form1> form;
};

// Taken from the canvas's own palette rather than from a fixed colour, so the pixel comparisons
// hold under whatever theme the tests run with.
QRgb Background(const Form1& form) {
    return form.Picture1->palette().color(form.Picture1->backgroundRole()).rgb();
}

// Compares every device pixel exactly, so a single drawn pixel is enough to make the canvas count
// as not blank.
bool IsBlank(const Form1& form) {
    const QImage picture = form.Picture1->Picture();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != Background(form)) {
                return false;
            }
        }
    }
    return true;
}

// The captions of the push buttons Tab reaches, in the layout's order.
QStringList PushButtonCaptions() {
    // A throwaway window, needed only to see which tab stops are push buttons. The cast drops the
    // slider, the canvas and the check box. The captions are returned as strings, so they outlive
    // the window.
    Form1 form;
    QStringList captions;
    for (QWidget* control : LaidOut(form, Controls::TabStops)) {
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            captions << button->text();
        }
    }
    return captions;
}

// The canvas's drawable area, 413 by 221 logical pixels, in device pixels.
QSize DrawablePixels(const Form1& form) {
    // Each side is 4 less than the control's box of 417 by 225. At a ratio of 1.5 the sides come
    // to 619.5 and 331.5, which round to 620 by 332.
    const qreal ratio = form.devicePixelRatioF();
    return {qRound(413 * ratio), qRound(221 * ratio)};
}

QPoint SubControlCentre(QScrollBar* bar, QStyle::SubControl part) {
    return driftdots::testing::ScrollBarPart(bar, part).center();
}

}  // namespace

// QTest runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the test of the same name. initTestCase runs once before them all, init before each row.
class Form1Test : public QObject {
    Q_OBJECT

  private slots:
    // A failure here ends the run before the first test, since the pixel checks mean little at a
    // ratio the run was not set up for.
    void initTestCase() { driftdots::testing::VerifyExpectedRatio(); }

    // Reseeds the generator that the whole process shares, so that a test which scripts no draws
    // gets the same dots whether it runs alone or after others.
    void init() { ProcessGenerator() = Generator(4242); }

    // Every control of the layout, each as designed: a control added to the
    // layout has no row here until its design is stated, and fails.
    void laysOutEachControlAsDesigned_data() {
        QTest::addColumn<QString>("control");
        for (const QString& control : LaidOut(Controls::All)) {
            QTest::newRow(qPrintable(control)) << control;
        }
    }

    void laysOutEachControlAsDesigned() {
        QFETCH(QString, control);
        struct Designed {
            QRect geometry;
            QString caption;
            bool bold;
        };
        // Stated here in pixels, apart from the layout header, so that a changed twip value there
        // fails the test. Picture1's 120, 600, 6255 and 3375 twips, each divided by 15, give 8,
        // 40, 417 and 225.
        const std::map<QString, Designed> designed{
            {"HScroll1", {QRect(0, 0, 233, 17), "", false}},
            {"Picture1", {QRect(8, 40, 417, 225), "", false}},
            {"Label1(0)", {QRect(0, 16, 25, 13), "Fast", true}},
            {"Label1(1)", {QRect(205, 16, 28, 13), "Slow", true}},
            {"cmdStartStop", {QRect(240, 0, 65, 25), "Start/Stop", false}},
            {"cmdAdd", {QRect(304, 8, 25, 17), "+", true}},
            {"cmdRemove", {QRect(336, 8, 25, 17), "-", true}},
            {"Check1", {QRect(368, 8, 65, 17), "Tails", false}}};
        // Fails with the control's name before at() below can throw for a missing key.
        QVERIFY2(designed.count(control) != 0, qPrintable("no design stated for " + control));
        const auto& [geometry, caption, bold] = designed.at(control);
        Form1 form;
        const std::map<QString, QWidget*> controls{
            {"HScroll1", form.HScroll1},         {"Picture1", form.Picture1},
            {"Label1(0)", form.Label1[0]},       {"Label1(1)", form.Label1[1]},
            {"cmdStartStop", form.cmdStartStop}, {"cmdAdd", form.cmdAdd},
            {"cmdRemove", form.cmdRemove},       {"Check1", form.Check1}};
        // A new control needs an entry in this map as well as in the designs, or at() throws.
        QWidget* widget = controls.at(control);
        // The designed name is what the focus chain and the tests that drive
        // the window from outside find the control by.
        QCOMPARE(widget->objectName(), control);
        QCOMPARE(widget->geometry(), geometry);
        // Read as a property because labels and buttons share no base class with a text() method.
        // A widget without that property gives an invalid QVariant, which converts to an empty
        // string.
        QCOMPARE(widget->property("text").toString(), caption);
        QCOMPARE(widget->font().bold(), bold);
        if (bold) {
            // bold() is already true for weights between Medium and Bold, so the exact weight is
            // checked too.
            QCOMPARE(widget->font().weight(), QFont::Bold);
            // pixelSize() returns -1 for a font sized in points, so this also checks that the size
            // was set in pixels.
            QCOMPARE(widget->font().pixelSize(), 11);
            QVERIFY(widget->font().families().startsWith("MS Sans Serif"));
            // Where that family is missing, a close sans-serif stands in, not
            // whatever the system's default happens to be.
            const QString used = QFontInfo(widget->font()).family();
            QVERIFY2(widget->font().families().contains(used), qPrintable(used));
        } else {
            QCOMPARE(widget->font(), form.font());
        }
    }

    void opensAsDesigned() {
        Form1 form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
        // The client area of 6735 by 4200 twips, divided by 15.
        QCOMPARE(form.size(), QSize(449, 280));
        QCOMPARE(form.Label1[1]->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // QRect::right() is left + width - 1, so both edges fall on 232: 0 + 233 - 1 for the
        // slider and 205 + 28 - 1 for the label.
        QCOMPARE(form.Label1[1]->geometry().right(), form.HScroll1->geometry().right());

        QCOMPARE(form.HScroll1->orientation(), Qt::Horizontal);
        QCOMPARE(form.HScroll1->minimum(), 50);
        QCOMPARE(form.HScroll1->maximum(), 1000);
        QCOMPARE(form.HScroll1->singleStep(), 10);
        QCOMPARE(form.HScroll1->pageStep(), 50);
        QCOMPARE(form.HScroll1->value(), 250);
        // With tracking off, value() stays put during a drag and changes on release. The drag row
        // of the slider test depends on this.
        QVERIFY(!form.HScroll1->hasTracking());

        QVERIFY(!form.Timer1->isActive());
        // The timer keeps this interval until its first tick, although the state already holds the
        // slider's 250.
        QCOMPARE(form.Timer1->interval(), 500);
        QCOMPARE(form.Timer1->timerType(), Qt::PreciseTimer);
        QCOMPARE(form.Check1->checkState(), Qt::Unchecked);

        QCOMPARE(form.Host().CanvasWidth(), 413.0f);
        QCOMPARE(form.Host().CanvasHeight(), 221.0f);
        QCOMPARE(form.Picture1->Picture().size(), DrawablePixels(form));
        // The window already has its dots at this point, but nothing is drawn before the first
        // tick.
        QVERIFY(IsBlank(form));
    }

    void startsWithTwoToFourDotsAndTheSlidersInterval() {
        Form1 form;
        QVERIFY(form.State().Dots.DotCount() >= 2);
        QVERIFY(form.State().Dots.DotCount() <= 4);
        QCOMPARE(form.State().TickInterval, 250);
        QVERIFY(!form.State().Busy);
    }

    void noControlMovesWhenTheWindowIsResized() {
        Form1 form;
        form.show();
        const QRect before = form.Picture1->geometry();
        form.resize(900, 700);
        // Delivers the events the resize left pending, so that a control that moved in response
        // would have done so before the comparison.
        QCoreApplication::processEvents();
        QCOMPARE(form.Picture1->geometry(), before);
        QCOMPARE(form.Picture1->Picture().size(), DrawablePixels(form));
        form.resize(200, 100);
        QCoreApplication::processEvents();
        QCOMPARE(form.cmdRemove->geometry(), QRect(336, 8, 25, 17));
    }

    void tabWalksTheControlsInDesignOrderFromTheSlider() {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), form.HScroll1);
        // The slider stands last to show that Tab wraps round. The two labels are left out because
        // they take no focus.
        for (QWidget* next :
             std::initializer_list<QWidget*>{form.Picture1, form.cmdStartStop, form.cmdAdd,
                                             form.cmdRemove, form.Check1, form.HScroll1}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void startStopFlipsTheTimerAndLeavesThePictureAlone() {
        TwoDotWindow w;
        // Ticks once first, so that there is a drawn picture for the two presses to leave alone.
        w.Tick();
        const QImage before = w.form->Picture1->Picture();
        QTest::mouseClick(w.form->cmdStartStop, Qt::LeftButton);
        QVERIFY(w.form->Timer1->isActive());
        QTest::mouseClick(w.form->cmdStartStop, Qt::LeftButton);
        QVERIFY(!w.form->Timer1->isActive());
        QCOMPARE(w.form->Picture1->Picture(), before);
        // The red dot started at 100 and moved 10 in the single tick, so neither press moved it.
        // The dot table counts from 1.
        QCOMPARE(w.form->State().Dots.PosX(1), 110);
    }

    void plusAndMinusAddAndRemoveOneDot() {
        Form1 form;
        const int start = form.State().Dots.DotCount();
        QTest::mouseClick(form.cmdAdd, Qt::LeftButton);
        QCOMPARE(form.State().Dots.DotCount(), start + 1);
        QTest::mouseClick(form.cmdRemove, Qt::LeftButton);
        QCOMPARE(form.State().Dots.DotCount(), start);
        // The window starts with two to four dots, so at least two of these five presses find only
        // one dot left and must change nothing.
        for (int n = 0; n < 5; ++n) {
            QTest::mouseClick(form.cmdRemove, Qt::LeftButton);
        }
        QCOMPARE(form.State().Dots.DotCount(), 1);
        // The column has to shrink with the count, not keep entries for removed dots.
        QCOMPARE(form.State().Dots.PosX.Size(), 1);
    }

    void aDotAddedWhileStoppedIsDrawnOnlyAtTheNextTick() {
        TwoDotWindow w;
        // Supplies the ten draws that the press below uses. With zero velocity the dot is still at
        // (50, 200) after the tick.
        PushDot(w.draws, 50, 200, 0, 0, 0, 255, 0);
        QTest::mouseClick(w.form->cmdAdd, Qt::LeftButton);
        QCOMPARE(w.form->State().Dots.DotCount(), 3);
        QVERIFY(IsBlank(*w.form));
        w.Tick();
        QCOMPARE(w.Pixel(50, 200), qRgb(0, 255, 0));
    }

    void ticksClearTheCanvasUnlessTailsAreOn_data() {
        QTest::addColumn<bool>("tails");
        QTest::newRow("tails off") << false;
        QTest::newRow("tails on") << true;
    }

    void ticksClearTheCanvasUnlessTailsAreOn() {
        QFETCH(bool, tails);
        TwoDotWindow w;
        w.form->Check1->setChecked(tails);
        w.Tick();
        // Positions move before they are drawn: 100 + 10 for red and 300 - 10 for blue.
        QCOMPARE(w.Pixel(110, 100), qRgb(255, 0, 0));
        QCOMPARE(w.Pixel(290, 150), qRgb(0, 0, 255));
        w.Tick();
        QCOMPARE(w.Pixel(120, 100), qRgb(255, 0, 0));
        QCOMPARE(w.Pixel(280, 150), qRgb(0, 0, 255));
        // The first tick's dots, 10 px back: kept as trails or wiped.
        const QRgb old = tails ? qRgb(255, 0, 0) : Background(*w.form);
        // This point is 4 px from red's first drawn position, 110, but 14 px from its second, 120,
        // so the new dot does not cover it.
        QCOMPARE(w.Pixel(106, 100), old);
        QCOMPARE(w.Pixel(290, 150), tails ? qRgb(0, 0, 255) : Background(*w.form));

        // Turning tails off wipes them at the next tick.
        w.form->Check1->setChecked(false);
        w.Tick();
        QCOMPARE(w.Pixel(106, 100), Background(*w.form));
    }

    void sliderReportsOnlyCompletedChanges_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("expected");
        // The rows start from 250: arrows step by 10, the track and the page keys by 50, and Home
        // and End go to the limits of 50 and 1000.
        QTest::newRow("right arrow button") << "add-line" << 260;
        QTest::newRow("left arrow button") << "sub-line" << 240;
        QTest::newRow("track right of thumb") << "add-page" << 300;
        QTest::newRow("track left of thumb") << "sub-page" << 200;
        QTest::newRow("key Right") << "Right" << 260;
        QTest::newRow("key Down") << "Down" << 260;
        QTest::newRow("key Left") << "Left" << 240;
        QTest::newRow("key Up") << "Up" << 240;
        QTest::newRow("key PageDown") << "PageDown" << 300;
        QTest::newRow("key PageUp") << "PageUp" << 200;
        QTest::newRow("key Home") << "Home" << 50;
        QTest::newRow("key End") << "End" << 1000;
        // The distance dragged depends on the style's thumb and track, so the test fills in the
        // expected value itself. Since -1 lies below the minimum of 50, a row left unfilled could
        // not pass.
        QTest::newRow("drag then release") << "drag" << -1;
        QTest::newRow("release where pressed") << "press-release" << 250;
    }

    void sliderReportsOnlyCompletedChanges() {
        QFETCH(QString, action);
        QFETCH(int, expected);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QScrollBar* bar = form.HScroll1;
        const std::map<QString, QStyle::SubControl> parts{
            {"add-line", QStyle::SC_ScrollBarAddLine},
            {"sub-line", QStyle::SC_ScrollBarSubLine},
            {"add-page", QStyle::SC_ScrollBarAddPage},
            {"sub-page", QStyle::SC_ScrollBarSubPage}};
        const std::map<QString, Qt::Key> keys{
            {"Right", Qt::Key_Right},       {"Down", Qt::Key_Down},
            {"Left", Qt::Key_Left},         {"Up", Qt::Key_Up},
            {"PageDown", Qt::Key_PageDown}, {"PageUp", Qt::Key_PageUp},
            {"Home", Qt::Key_Home},         {"End", Qt::Key_End}};

        if (parts.count(action)) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, SubControlCentre(bar, parts.at(action)));
        } else if (keys.count(action)) {
            QTest::keyClick(bar, keys.at(action));
        } else {
            const QPoint thumb = SubControlCentre(bar, QStyle::SC_ScrollBarSlider);
            QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
            if (action == "drag") {
                QTest::mouseMove(bar, thumb + QPoint(60, 0));
                QVERIFY(bar->sliderPosition() > 250);
                // Dragging is not a completed change.
                QCOMPARE(form.State().TickInterval, 250);
                // Read before the release, which must then commit exactly this position as the
                // value.
                expected = bar->sliderPosition();
            }
            // Released where the last move ended, so that the release adds no movement of its own.
            QTest::mouseRelease(bar, Qt::LeftButton, {},
                                action == "drag" ? thumb + QPoint(60, 0) : thumb);
        }
        QCOMPARE(bar->value(), expected);
        // The bar's value alone would not show that the window heard of the change; the state
        // does.
        QCOMPARE(form.State().TickInterval, expected);
    }

    void returnEnterAndSpacePressTheFocusedButtonOncePerKeyPress_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("held");  // the key repeats before it is released
        // Each push button Tab reaches, as the layout lists them.
        for (const QString& caption : PushButtonCaptions()) {
            const QByteArray button = caption.toUtf8();
            QTest::addRow("Return on %s", button.data()) << caption << int(Qt::Key_Return) << false;
            QTest::addRow("keypad Enter on %s", button.data())
                << caption << int(Qt::Key_Enter) << false;
            QTest::addRow("Space on %s", button.data()) << caption << int(Qt::Key_Space) << false;
            QTest::addRow("Return held on %s", button.data())
                << caption << int(Qt::Key_Return) << true;
            QTest::addRow("keypad Enter held on %s", button.data())
                << caption << int(Qt::Key_Enter) << true;
            QTest::addRow("Space held on %s", button.data())
                << caption << int(Qt::Key_Space) << true;
        }
    }

    void returnEnterAndSpacePressTheFocusedButtonOncePerKeyPress() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(bool, held);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QAbstractButton* pressed = Button(form, button);
        pressed->setFocus();
        const int dots = form.State().Dots.DotCount();
        QSignalSpy clicks(pressed, &QAbstractButton::clicked);

        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        const auto send = [&](QEvent::Type type, bool repeat) {
            // Built by hand because QTest's key functions send no auto-repeated presses; the last
            // argument marks the event as one.
            QKeyEvent event(type, key, modifiers, key == Qt::Key_Space ? " " : "\r", repeat);
            QApplication::sendEvent(pressed, &event);
        };
        send(QEvent::KeyPress, false);
        if (held) {
            // A held key arrives as one press, several repeats and one release, and must still
            // count as a single click.
            send(QEvent::KeyPress, true);
            send(QEvent::KeyPress, true);
        }
        send(QEvent::KeyRelease, false);

        QCOMPARE(clicks.count(), 1);
        // The expected sentence for each button. With 3 dots at the start, "+" must answer "4
        // dots" and "-" "2 dots".
        const std::map<QString, QString> answers{{"Start/Stop", "Moving"},
                                                 {"+", QStringLiteral("%1 dots").arg(dots + 1)},
                                                 {"-", QStringLiteral("%1 dots").arg(dots - 1)}};
        QVERIFY2(answers.count(button) != 0, qPrintable("no answer stated for " + button));
        QCOMPARE(form.Announcements->LastSentence(), answers.at(button));
        QCOMPARE(form.Timer1->isActive(), button == "Start/Stop");
        QCOMPARE(form.State().Dots.DotCount(),
                 dots + (button == "+" ? 1 : 0) - (button == "-" ? 1 : 0));
    }

    void returnAndEnterLeaveTheOtherControlsAlone_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        // Each control Tab reaches that is no push button.
        Form1 form;
        for (const QString& control : LaidOut(Controls::TabStops)) {
            // Keeps the tab stops that are not push buttons. The rows carry names instead of
            // pointers, since this window is gone by the time the test looks the control up in its
            // own.
            if (qobject_cast<QPushButton*>(Control(form, control)) == nullptr) {
                const QByteArray name = control.toUtf8();
                QTest::addRow("Return on %s", name.data()) << control << int(Qt::Key_Return);
                QTest::addRow("keypad Enter on %s", name.data()) << control << int(Qt::Key_Enter);
            }
        }
    }

    void returnAndEnterLeaveTheOtherControlsAlone() {
        QFETCH(QString, control);
        QFETCH(int, key);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QWidget* focused = Control(form, control);
        focused->setFocus();
        const int dots = form.State().Dots.DotCount();
        QTest::keyClick(focused, Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(form.HScroll1->value(), 250);
        QVERIFY(!form.Check1->isChecked());
        QVERIFY(!form.Timer1->isActive());
        QCOMPARE(form.State().Dots.DotCount(), dots);
        QCOMPARE(form.Announcements->LastSentence(), QString());
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    // -reverse and right-to-left languages mirror Qt's widgets, and a
    // mirrored slider would put 50 ms under "Slow" and move left on Right.
    void theSliderRunsFromFastAtTheLeftInAMirroredLayout() {
        const Qt::LayoutDirection before = QGuiApplication::layoutDirection();
        // The direction belongs to the whole application. The guard puts it back even when a
        // failed check returns early, so later tests do not run mirrored.
        const auto restore = qScopeGuard([&] { QGuiApplication::setLayoutDirection(before); });
        // Set before the window is built, so that its controls are created under the mirrored
        // direction.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QScrollBar* bar = form.HScroll1;
        const QRect fast = form.Label1[0]->geometry();
        const QRect slow = form.Label1[1]->geometry();

        QTest::keyClick(bar, Qt::Key_Home);
        QCOMPARE(bar->value(), 50);
        const QRect atFast = driftdots::testing::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
        QVERIFY(atFast.right() < slow.left());
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->value(), 60);
        QVERIFY(driftdots::testing::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).left() >
                atFast.left());
        QTest::keyClick(bar, Qt::Key_End);
        const QRect atSlow = driftdots::testing::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
        QVERIFY(atSlow.left() > fast.right());
        QVERIFY(atSlow.right() >= slow.left());

        // The captions stand where they were designed to: "Fast" at the left
        // of its box, "Slow" at the right.
        for (const auto& [label, side] : {std::pair{form.Label1[0], Qt::AlignLeft},
                                          std::pair{form.Label1[1], Qt::AlignRight}}) {
            // alignment() would still say left in a mirrored layout, where Qt shows such text at
            // the right. visualAlignment() gives the side the text really appears on.
            QVERIFY(QStyle::visualAlignment(label->layoutDirection(), label->alignment())
                        .testFlag(side));
        }
    }

    void eachTickAppliesTheIntervalChosenBeforeIt() {
        Form1 form;
        QTest::keyClick(form.HScroll1, Qt::Key_Home);
        // The slider is already at 50, but only a tick passes the interval on to the timer.
        QCOMPARE(form.Timer1->interval(), 500);
        QVERIFY(QMetaObject::invokeMethod(&form, "TimerTicked"));
        QCOMPARE(form.Timer1->interval(), 50);
        QTest::keyClick(form.HScroll1, Qt::Key_End);
        QVERIFY(QMetaObject::invokeMethod(&form, "TimerTicked"));
        QCOMPARE(form.Timer1->interval(), 1000);
    }

    void theRealTimerTicksAfterStartAndTakesTheSlidersInterval() {
        Form1 form;
        QTest::mouseClick(form.cmdStartStop, Qt::LeftButton);
        // The first tick is due after 500 ms and is what sets the interval to 250, so seeing 250
        // proves that a real tick ran. The wait processes events, without which the timer could
        // not fire.
        QVERIFY(QTest::qWaitFor([&] { return form.Timer1->interval() == 250; }, 3000));
        QVERIFY(form.Timer1->isActive());
        QVERIFY(!IsBlank(form));
    }

    // A close that arrives while a tick pumps events must not free the window
    // under the tick, and no tick may follow it.
    void aCloseArrivingInsideATickStopsTheTimer() {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.cmdStartStop, Qt::LeftButton);
        // Only queued here, so it is not delivered until something processes events. The direct
        // tick below is the first to do so, which puts the close inside it.
        QMetaObject::invokeMethod(&form, "close", Qt::QueuedConnection);
        QVERIFY(QMetaObject::invokeMethod(&form, "TimerTicked"));
        // Nothing after the queued close processes events except the tick, so a hidden window
        // shows that the close was handled inside it.
        QVERIFY(!form.isVisible());
        QVERIFY(!form.Timer1->isActive());
        QVERIFY(!form.State().Busy);
    }

    // A tick re-applies the interval even while another tick pumps events.
    // Were that to restart a stopped timer, a tick arriving just after the
    // close would keep the closed window's timer running.
    void aTickAfterACloseInsideATickLeavesTheTimerStopped() {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.cmdStartStop, Qt::LeftButton);
        QVERIFY(form.Timer1->isActive());
        QMetaObject::invokeMethod(&form, "close", Qt::QueuedConnection);
        // Queued after the close, so that it runs once the window has closed but while the outer
        // tick below is still under way.
        QMetaObject::invokeMethod(&form, "TimerTicked", Qt::QueuedConnection);
        QVERIFY(QMetaObject::invokeMethod(&form, "TimerTicked"));
        QVERIFY(!form.isVisible());
        QVERIFY(!form.Timer1->isActive());
        QVERIFY(!form.State().Busy);
        // Shows that the ticks did apply the interval, 250 in place of 500, while the timer stayed
        // stopped.
        QCOMPARE(form.Timer1->interval(), form.State().TickInterval);
    }

    void startStopPressedInsideATickTakesEffect() {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The timer has not been started yet, so finding it active afterwards can only come from
        // this click, handled in the middle of the tick.
        QMetaObject::invokeMethod(form.cmdStartStop, "click", Qt::QueuedConnection);
        QVERIFY(QMetaObject::invokeMethod(&form, "TimerTicked"));
        QVERIFY(form.Timer1->isActive());
        QVERIFY(!form.State().Busy);
    }
};

// Supplies main() with the QApplication that widgets need. The include after it brings in moc's
// output, needed because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
