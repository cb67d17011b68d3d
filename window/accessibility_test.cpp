// What assistive technology reads from Form1 through Qt's accessibility
// interfaces: each control's role, name, description and labels, the speed
// slider's value, and the descriptions that follow the user's presses.
#include "form1.h"

#include <QAccessible>
#include <QTest>

#include <map>
#include <memory>

#include "testing/form1_controls.h"
#include "testing/scripted_draws.h"

using driftdots::Form1;
using driftdots::testing::Button;
using driftdots::testing::Controls;
using driftdots::testing::kNoRedraw;
using driftdots::testing::LaidOut;
using driftdots::testing::ScriptedDraws;

namespace {

// Form1 with two dots at start: the first draw counts them.
struct TwoDotWindow {
    // The fallback has to be set before Form1 is built, so the form is created in the body and not
    // in a member initialiser. The start count takes the scripted 0.0f, and kNoRedraw stands ready
    // for the draws that follow.
    TwoDotWindow() {
        draws.SetFallback(kNoRedraw);
        form = std::make_unique<Form1>();
    }

    // The window, each control under its designed name, and what speaks.
    std::map<QString, QWidget*> Controls() const {
        std::map<QString, QWidget*> controls{{"Form1", form.get()}};
        for (QWidget* control : form->findChildren<QWidget*>()) {
            if (!control->objectName().isEmpty()) {
                controls[control->objectName()] = control;
            }
        }
        return controls;
    }

    // An object outside Controls() gives "?" rather than being skipped, so an unexpected relation
    // still shows up in the compared list.
    QString NameOf(QObject* object) const {
        for (const auto& [name, widget] : Controls()) {
            if (widget == object) {
                return name;
            }
        }
        return QStringLiteral("?");
    }

    // The controls at the other end of a relation of the given kind.
    QStringList Related(QWidget* control, QAccessible::Relation kind) const {
        QStringList names;
        const auto relations = QAccessible::queryAccessibleInterface(control)->relations(kind);
        for (const auto& [other, relation] : relations) {
            // A relation is a set of flags, so it is tested with a mask and not for equality.
            if (relation & kind) {
                names << NameOf(other->object());
            }
        }
        // Qt promises no order for relations; sorting lets the lists be compared as they are.
        names.sort();
        return names;
    }

    // Clicks the button of that caption as a user would, or ticks.
    void Do(const QString& action) {
        if (action == "tick") {
            QVERIFY(QMetaObject::invokeMethod(form.get(), "TimerTicked"));
        } else {
            QTest::mouseClick(Button(*form, action), Qt::LeftButton);
        }
    }

    // Declared before form because members are destroyed in reverse order: the form goes first,
    // while the scripted draws still exist.
    ScriptedDraws draws{0.0f};
    std::unique_ptr<Form1> form;
};

// Reads the text through the accessibility interface and not the widget's own property, so it
// includes what Qt fills in, such as a tooltip in place of a missing description.
QString Description(QWidget* control) {
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description);
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

  private slots:
    // The window, each control of its layout, and what speaks: a control
    // added to the layout fails here until what it tells a screen reader is
    // stated.
    void describesEachControl_data() {
        QTest::addColumn<QString>("control");
        QStringList controls = QStringList{"Form1"} + LaidOut(Controls::All);
        if (!driftdots::kQtAnnounces) {
            controls << "Announcements"
                     << "Announcement";
        }
        for (const QString& control : controls) {
            QTest::newRow(qPrintable(control)) << control;
        }
    }

    void describesEachControl() {
        QFETCH(QString, control);
        struct Told {
            QAccessible::Role role;
            QString name;
            QString description;
            QString toolTip;
        };
        const std::map<QString, Told> told{
            {"Form1", {QAccessible::Client, "Form1", "", ""}},
            // Labelled by "Fast", the slider would be spoken as "Fast", which
            // sounds like its setting; its name says what the number counts.
            {"HScroll1",
             {QAccessible::ScrollBar, "Tick interval in milliseconds", "Fast at 50, slow at 1000",
              "Tick interval in milliseconds: Fast at 50, slow at 1000"}},
            {"Picture1", {QAccessible::Animation, "Dots animation", "2 dots, stopped", ""}},
            {"Label1(0)", {QAccessible::StaticText, "Fast", "", ""}},
            {"Label1(1)", {QAccessible::StaticText, "Slow", "", ""}},
            {"cmdStartStop",
             {QAccessible::Button, "Start/Stop", "Start the animation", "Start the animation"}},
            // Qt gives a control without a description its tooltip instead.
            {"cmdAdd", {QAccessible::Button, "Add a dot", "Add a dot", "Add a dot"}},
            {"cmdRemove", {QAccessible::Button, "Remove a dot", "Remove a dot", "Remove a dot"}},
            {"Check1", {QAccessible::CheckBox, "Tails", "", ""}},
            // Orca leaves out the role of a notification only inside a status bar.
            {"Announcements", {QAccessible::StatusBar, "", "", ""}},
            {"Announcement", {QAccessible::Notification, "", "", ""}}};
        QVERIFY2(told.count(control) != 0, qPrintable("nothing is stated for " + control));
        const Told& expected = told.at(control);
        TwoDotWindow w;
        QWidget* widget = w.Controls().at(control);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface);
        QCOMPARE(iface->role(), expected.role);
        QCOMPARE(iface->text(QAccessible::Name), expected.name);
        QCOMPARE(iface->text(QAccessible::Description), expected.description);
        // No label stands in for a name: a screen reader would speak it instead.
        QCOMPARE(w.Related(widget, QAccessible::Label), QStringList());
        QCOMPARE(w.Related(widget, QAccessible::Labelled), QStringList());
        QCOMPARE(widget->toolTip(), expected.toolTip);
        if (control == "Announcement") {
            QCOMPARE(iface->parent()->object(), w.Controls().at("Announcements"));
        } else if (widget != w.form.get()) {
            QCOMPARE(iface->parent()->object(), w.form.get());
        }
    }

    void sliderValueIsTheTickInterval() {
        TwoDotWindow w;
        QAccessibleValueInterface* value =
            QAccessible::queryAccessibleInterface(w.form->HScroll1)->valueInterface();
        // A control that offers no value returns null here, so this check has to come before the
        // reads below.
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 250);
        // The slider's description, "Fast at 50, slow at 1000", repeats these two limits as text;
        // a change of range has to change both.
        QCOMPARE(value->minimumValue().toInt(), 50);
        QCOMPARE(value->maximumValue().toInt(), 1000);
    }

    void canvasDescriptionAndAnnouncementFollowPresses_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("announced");
        QTest::newRow("at start") << QStringList{} << "2 dots, stopped"
                                  << "";
        QTest::newRow("+") << QStringList{"+"} << "3 dots, stopped"
                           << "3 dots";
        QTest::newRow("+ +") << QStringList{"+", "+"} << "4 dots, stopped"
                             << "4 dots";
        QTest::newRow("-") << QStringList{"-"} << "1 dot, stopped"
                           << "1 dot";
        QTest::newRow("- at one dot") << QStringList{"-", "-"} << "1 dot, stopped"
                                      << "Still 1 dot";
        QTest::newRow("- at one dot, then +") << QStringList{"-", "-", "+"} << "2 dots, stopped"
                                              << "2 dots";
        QTest::newRow("Start") << QStringList{"Start/Stop"} << "2 dots, moving"
                               << "Moving";
        QTest::newRow("Start, Stop") << QStringList{"Start/Stop", "Start/Stop"} << "2 dots, stopped"
                                     << "Stopped";
        QTest::newRow("Start, -") << QStringList{"Start/Stop", "-"} << "1 dot, moving"
                                  << "1 dot";
        QTest::newRow("Tails on") << QStringList{"Tails"} << "2 dots, stopped, tails on"
                                  << "";
        QTest::newRow("Tails on and off") << QStringList{"Tails", "Tails"} << "2 dots, stopped"
                                          << "";
        QTest::newRow("+ +, Start, Tails on")
            << QStringList{"+", "+", "Start/Stop", "Tails"} << "4 dots, moving, tails on"
            << "Moving";
        QTest::newRow("Start, ticks")
            << QStringList{"Start/Stop", "tick", "tick"} << "2 dots, moving"
            << "Moving";
    }

    void canvasDescriptionAndAnnouncementFollowPresses() {
        QFETCH(QStringList, actions);
        QFETCH(QString, description);
        QFETCH(QString, announced);
        TwoDotWindow w;
        for (const QString& action : actions) {
            w.Do(action);
        }
        QCOMPARE(Description(w.form->Picture1), description);
        QCOMPARE(w.form->Announcements->LastSentence(), announced);
    }

    void startStopDescriptionFollowsTheTimer_data() {
        QTest::addColumn<QString>("press");
        QTest::newRow("mouse click") << "click";
        QTest::newRow("Space key") << "space";
        QTest::newRow("click handled inside a tick") << "inside a tick";
    }

    void startStopDescriptionFollowsTheTimer() {
        QFETCH(QString, press);
        TwoDotWindow w;
        QPushButton* button = w.form->cmdStartStop;
        // Three presses in one window start, stop and start again; each value is the timer state
        // expected after that press. A text that lags one press behind fails on the first round.
        for (const bool running : {true, false, true}) {
            if (press == "click") {
                QTest::mouseClick(button, Qt::LeftButton);
            } else if (press == "space") {
                // Sends a press and a release; a button clicks on the release of Space.
                QTest::keyClick(button, Qt::Key_Space);
            } else {
                // The queued click waits in the event queue while the tick is called directly. The
                // test processes no events in between, so the checks below hold only if the click
                // is handled during the tick and its effect outlasts the rest of that tick.
                QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
                QVERIFY(QMetaObject::invokeMethod(w.form.get(), "TimerTicked"));
            }
            QCOMPARE(w.form->Timer1->isActive(), running);
            const QString expected = running ? "Stop the animation" : "Start the animation";
            // Description and tooltip are checked separately, since a stale tooltip would still be
            // shown to mouse users when the description is right.
            QCOMPARE(Description(button), expected);
            QCOMPARE(button->toolTip(), expected);
            QCOMPARE(Description(w.form->Picture1), running ? "2 dots, moving" : "2 dots, stopped");
        }
    }

    // The window says what the user last did to it; the dots' movement
    // alone must not rewrite it, or a screen reader would chatter per tick.
    void ticksLeaveEveryDescriptionAlone() {
        TwoDotWindow w;
        w.Do("Start/Stop");
        w.Do("Tails");
        std::map<QString, QString> before;
        for (const auto& [name, widget] : w.Controls()) {
            before[name] = Description(widget);
        }
        for (int n = 0; n < 3; ++n) {
            w.Do("tick");
        }
        for (const auto& [name, widget] : w.Controls()) {
            QCOMPARE(Description(widget), before[name]);
        }
        QCOMPARE(before["Picture1"], "2 dots, moving, tails on");
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
