// What Form1 announces to assistive technology: a description changes, and
// Qt tells the platform so, when the user presses or toggles something, and
// never on a tick; each press is announced once. Qt passes events on only while a
// platform's accessibility bridge is active, which no offscreen platform has: on Linux this runs
// inside atspi_session.sh, where the AT-SPI bridge is.
#include "form1.h"

#include <QAccessible>
#include <QTest>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "testing/form1_controls.h"
#include "testing/scripted_draws.h"

using driftdots::Form1;
using driftdots::testing::Button;
using driftdots::testing::kNoRedraw;
using driftdots::testing::ScriptedDraws;

namespace {

struct Passed {
    QObject* source;
    QAccessible::Event type;
    QString announced;  // what a screen reader is told to say, if anything
};

// Every event Qt would have passed to the bridge.
std::vector<Passed>& Events() {
    static std::vector<Passed> events;
    return events;
}

// An announcement is an event of its own from Qt 6.8; before, it is a
// notification that starts showing.
QString Announced(QAccessibleEvent* event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        return static_cast<QAccessibleAnnouncementEvent*>(event)->message();
    }
#else
    QAccessibleInterface* shown = event->accessibleInterface();
    if (event->type() == QAccessible::ObjectShow && shown != nullptr &&
        shown->role() == QAccessible::Notification) {
        return shown->text(QAccessible::Name);
    }
#endif
    return {};
}

void Record(QAccessibleEvent* event) {
    Events().push_back({event->object(), event->type(), Announced(event)});
}

int CountOf(QAccessible::Event type, const QObject* object = nullptr) {
    int count = 0;
    for (const Passed& event : Events()) {
        count += event.type == type && (object == nullptr || event.source == object) ? 1 : 0;
    }
    return count;
}

QStringList Announcements() {
    QStringList sentences;
    for (const Passed& event : Events()) {
        if (!event.announced.isEmpty()) {
            sentences << event.announced;
        }
    }
    return sentences;
}

}  // namespace

class AccessibilityEventsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000),
                 "no accessibility bridge is active: run this test where "
                 "assistive technology is on (tests/session/atspi_session.sh)");
        // While it is installed, Qt hands events to it instead of the bridge.
        QAccessible::installUpdateHandler(&Record);
    }

    void cleanupTestCase() { QAccessible::installUpdateHandler(nullptr); }

    void announcesWhatTheUserChangedAndNotTicks_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("canvasChanges");
        QTest::addColumn<int>("startStopChanges");
        QTest::addColumn<QString>("announced");
        QTest::newRow("+") << QStringList{} << "+" << 1 << 0 << "3 dots";
        QTest::newRow("-") << QStringList{} << "-" << 1 << 0 << "1 dot";
        // Qt announces a description set to its old text again; the window
        // must not, or "-" at one dot would re-read an unchanged count. The
        // press itself is still answered.
        QTest::newRow("- at one dot") << QStringList{"-"} << "-" << 0 << 0 << "Still 1 dot";
        QTest::newRow("Start") << QStringList{} << "Start/Stop" << 1 << 1 << "Moving";
        QTest::newRow("Stop") << QStringList{"Start/Stop"} << "Start/Stop" << 1 << 1 << "Stopped";
        // The check box's own state change says it.
        QTest::newRow("Tails on") << QStringList{} << "Tails" << 1 << 0 << "";
        QTest::newRow("tick while stopped") << QStringList{} << "tick" << 0 << 0 << "";
        QTest::newRow("tick while moving, tails on")
            << QStringList{"Start/Stop", "Tails"} << "tick" << 0 << 0 << "";
    }

    void announcesWhatTheUserChangedAndNotTicks() {
        QFETCH(QStringList, before);
        QFETCH(QString, action);
        QFETCH(int, canvasChanges);
        QFETCH(int, startStopChanges);
        QFETCH(QString, announced);

        ScriptedDraws draws{0.0f};  // two dots
        draws.SetFallback(kNoRedraw);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (const QString& press : before) {
            QTest::mouseClick(Button(form, press), Qt::LeftButton);
        }
        const QString canvasBefore = form.Picture1->accessibleDescription();

        Events().clear();
        if (action == "tick") {
            QVERIFY(QMetaObject::invokeMethod(&form, "TimerTicked"));
        } else {
            QTest::mouseClick(Button(form, action), Qt::LeftButton);
        }

        QCOMPARE(CountOf(QAccessible::DescriptionChanged, form.Picture1), canvasChanges);
        QCOMPARE(CountOf(QAccessible::DescriptionChanged, form.cmdStartStop), startStopChanges);
        QCOMPARE(CountOf(QAccessible::DescriptionChanged), canvasChanges + startStopChanges);
        QCOMPARE(form.Picture1->accessibleDescription() != canvasBefore, canvasChanges > 0);

        // Once a press, never for a tick.
        QCOMPARE(Announcements(), announced.isEmpty() ? QStringList{} : QStringList{announced});
        // Nothing else starts showing: a screen reader speaks some roles as they do.
        QCOMPARE(CountOf(QAccessible::ObjectShow),
                 driftdots::kQtAnnounces ? 0 : int(Announcements().size()));
    }
};

QTEST_MAIN(AccessibilityEventsTest)
#include "accessibility_events_test.moc"
