// A seeded storm of clicks, key presses, thumb drags, timer ticks, ticks and
// clicks delivered inside a tick, hides, shows and resizes on a real Form1,
// checking after every action that the dot table, the slider, the timer and
// the canvas still agree.
//
// DRIFTDOTS_STORM_ACTIONS and DRIFTDOTS_STORM_SEED set the length and the
// seed; one seed replays the same run, dots included.
#include "form1.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "random_draws.h"
#include "testing/form1_controls.h"
#include "testing/scripted_draws.h"
#include "testing/scroll_bar_part.h"

using driftdots::DotColumn;
using driftdots::DotTable;
using driftdots::Form1;
using driftdots::testing::ScrollBarPart;

namespace {

// Spans two whole phases and part of a third: actions 0 to 1499 favour "+", 1500 to 2999 favour
// "-", and 3000 to 3999 favour "+" again. It is also the shortest run that must have reached each
// tab stop.
constexpr qulonglong kDefaultActions = 4000;
constexpr qulonglong kDefaultSeed = 20240917;
// From this many dots on, "+" presses turn into "-" presses, so the count
// hovers here instead of growing with the length of the run.
constexpr int kDotCeiling = 200;
// Counts notes, not actions: one action can leave several, such as a thumb release, a press and a
// drag, so the history may cover fewer than 20 actions.
constexpr std::size_t kHistoryLength = 20;
// The run alternates phases of this length that favour "+" and then "-", so
// even a short run reaches the ceiling and then spends a while at one dot.
constexpr qulonglong kPhaseLength = 1500;

// The pointer to member lets BrokenInvariant check ten columns in one loop. Both low and high are
// allowed values.
struct FieldRange {
    const char* name;
    DotColumn DotTable::*column;
    std::int32_t low, high;
};

// The real timer's ticks are swallowed: the storm delivers every tick itself,
// so a seed replays the same run however fast the machine is.
class TimerTickSwallower : public QObject {
  protected:
    // Returning true stops the event before the timer object sees it. The timer still counts as
    // active and keeps its interval, so both can be checked as usual.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer; }
};

// Flattens the columns one after another into a single vector, so comparing two snapshots shows a
// changed element as well as a changed dot count. Column elements are numbered from 1.
std::vector<std::int32_t> Snapshot(const DotTable& dots) {
    std::vector<std::int32_t> all;
    for (const DotColumn* column : dots.Columns()) {
        for (std::int32_t i = 1; i <= column->Size(); ++i) {
            all.push_back((*column)(i));
        }
    }
    return all;
}

// Used for the history text only; a part the storm does not click comes out as a question mark.
const char* PartName(QStyle::SubControl part) {
    switch (part) {
        case QStyle::SC_ScrollBarAddLine:
            return "right arrow";
        case QStyle::SC_ScrollBarSubLine:
            return "left arrow";
        case QStyle::SC_ScrollBarAddPage:
            return "track right of the thumb";
        case QStyle::SC_ScrollBarSubPage:
            return "track left of the thumb";
        case QStyle::SC_ScrollBarSlider:
            return "thumb";
        default:
            return "?";
    }
}

// Unset and empty both give the fallback and count as success. Base 0 follows the C prefixes, so
// 0x10 reads as 16 and 010 as 8. Text that is not a number returns false, and the caller must not
// go on with the value.
bool ReadEnvNumber(const char* name, qulonglong fallback, qulonglong& value) {
    const QByteArray text = qgetenv(name);
    if (text.isEmpty()) {
        value = fallback;
        return true;
    }
    bool ok = false;
    value = text.toULongLong(&ok, 0);
    return ok;
}

// Drives the form and keeps a small model of it beside it: the dot count and running state that
// the presses so far should have produced. Step chooses an action, runs it and compares the two.
// The form must outlive the storm, and must already be shown with its timer stopped, since hidden_
// and expectedRunning_ both start out false.
class Storm {
  public:
    Storm(Form1& form, std::uint32_t seed)
        : form_(form), rng_(seed), expectedDots_(form.State().Dots.DotCount()) {}

    // Runs action number index; returns what is wrong afterwards, if anything.
    QString Step(qulonglong index) {
        // Set before anything else, because Choose derives the phase from it and Note numbers the
        // history with it.
        index_ = index;
        problem_.clear();
        const Action action = Choose();
        Run(action);
        // A problem found while the action ran is closer to the cause than a broken invariant
        // afterwards, so it is kept and the invariants are not looked at.
        if (problem_.isEmpty()) {
            problem_ = BrokenInvariant();
        }
        const std::int32_t dots = form_.State().Dots.DotCount();
        peakDots_ = std::max(peakDots_, dots);
        actionsAtOneDot_ += dots == 1 ? 1 : 0;
        return problem_;
    }

    // The controls Tab reaches that no action of the run went to.
    QStringList Unreached() const {
        QStringList unreached;
        for (const QWidget* control : tabStops_) {
            if (reached_.count(control) == 0) {
                unreached << control->objectName();
            }
        }
        return unreached;
    }

    // How far the run reached, for its summary.
    std::int32_t PeakDots() const { return peakDots_; }
    qulonglong ActionsAtOneDot() const { return actionsAtOneDot_; }

    QString History() const {
        QString text;
        for (const QString& line : history_) {
            text += QStringLiteral("  ") + line + QLatin1Char('\n');
        }
        return text;
    }

  private:
    enum class Action {
        StartStop,
        Add,
        Remove,
        Tails,
        SliderArrow,
        SliderTrack,
        ThumbDrag,
        ThumbRelease,
        Key,
        Tick,
        TickWithNestedTicks,
        TickWithQueuedInput,
        ShowOrHide,
        Resize,
    };

    struct Weighted {
        Action action;
        unsigned weight;
    };

    // The fixed weights add up to 81, and each phase gives "+" and "-" 22 between them, so the
    // total is 103 in both phases and a plain tick has 20 chances in 103. A new action needs an
    // entry here and a case in Run.
    static constexpr std::array<Weighted, 14> kWeights{{
        {Action::StartStop, 4},
        {Action::Add, 0},  // set by the phase
        {Action::Remove, 0},
        {Action::Tails, 4},
        {Action::SliderArrow, 5},
        {Action::SliderTrack, 5},
        {Action::ThumbDrag, 5},
        {Action::ThumbRelease, 4},
        {Action::Key, 16},
        {Action::Tick, 20},
        {Action::TickWithNestedTicks, 6},
        {Action::TickWithQueuedInput, 8},
        {Action::ShowOrHide, 2},
        {Action::Resize, 2},
    }};

    // Plain modulo rather than a std distribution, whose output differs
    // between standard libraries: a seed should replay anywhere.
    unsigned Pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }
    // Both ends can come up: -150 to 150 picks among 301 values. high must not be below low, since
    // high = low - 1 would make Pick divide by zero.
    int PickBetween(int low, int high) {
        return low + static_cast<int>(Pick(static_cast<unsigned>(high - low + 1)));
    }

    QPoint PointIn(const QRect& area) {
        // An empty rectangle has its right edge one less than its left, which would ask
        // PickBetween for a value out of none.
        if (area.width() <= 0 || area.height() <= 0) {
            return area.center();
        }
        // QRect's right and bottom are the last pixels inside it, which suits PickBetween's
        // inclusive ends. The braces evaluate in order, so x is drawn before y.
        return {PickBetween(area.left(), area.right()), PickBetween(area.top(), area.bottom())};
    }

    Action Choose() {
        // Integer division numbers the phases and the even ones grow: action 1600 is in phase 1
        // and shrinks, action 3200 is in phase 2 and grows.
        const bool growing = (index_ / kPhaseLength) % 2 == 0;
        std::array<Weighted, kWeights.size()> weights = kWeights;
        unsigned total = 0;
        for (Weighted& w : weights) {
            if (w.action == Action::Add) {
                w.weight = growing ? 20 : 2;
            } else if (w.action == Action::Remove) {
                w.weight = growing ? 2 : 20;
            }
            total += w.weight;
        }
        // Walks the table, taking off each weight passed. While growing, a roll of 25 loses 4 for
        // StartStop and 20 for Add, and the 1 left is below Remove's 2, so Remove is chosen.
        unsigned roll = Pick(total);
        for (const Weighted& w : weights) {
            if (roll < w.weight) {
                return w.action;
            }
            roll -= w.weight;
        }
        // The roll is below the total, so the loop has already returned; this only gives the
        // function a value on its last path.
        return Action::Tick;
    }

    // The first problem of an action is the one reported.
    void Fail(const QString& what) {
        if (problem_.isEmpty()) {
            problem_ = what;
        }
    }

    void Note(const QString& what) {
        history_.push_back(QStringLiteral("#%1 %2").arg(index_).arg(what));
        if (history_.size() > kHistoryLength) {
            history_.pop_front();
        }
    }

    // Keys, ticks and resizes are left out on purpose: they may arrive while the thumb is still
    // held, so one drag can stretch over many actions with ticks in between.
    static bool UsesThePointerOrWindow(Action action) {
        switch (action) {
            case Action::StartStop:
            case Action::Add:
            case Action::Remove:
            case Action::Tails:
            case Action::SliderArrow:
            case Action::SliderTrack:
            case Action::ShowOrHide:
                return true;
            default:
                return false;
        }
    }

    static bool NeedsAVisibleWindow(Action action) {
        return action != Action::Tick && action != Action::TickWithNestedTicks &&
               action != Action::TickWithQueuedInput && action != Action::ShowOrHide &&
               action != Action::Resize;
    }

    void Run(Action action) {
        // Nobody clicks or types into a hidden window: it is shown again
        // first. Until then only ticks and resizes reach it.
        if (hidden_ && NeedsAVisibleWindow(action)) {
            // The action drawn is dropped, not postponed. Whenever the window is hidden the thumb
            // is already up, because hiding releases it first and no drag can start until the
            // window is shown.
            action = Action::ShowOrHide;
        }
        // The button held on the thumb comes up before the pointer goes elsewhere.
        if (dragging_ && UsesThePointerOrWindow(action)) {
            ReleaseThumb();
        }
        switch (action) {
            case Action::StartStop:
                ClickButton(form_.cmdStartStop);
                break;
            case Action::Add:
                // At the ceiling this clicks "-" instead, so an Add action does not always add a
                // dot.
                ClickButton(AddButton());
                break;
            case Action::Remove:
                ClickButton(form_.cmdRemove);
                break;
            case Action::Tails:
                ClickButton(form_.Check1);
                break;
            case Action::SliderArrow:
                ClickSliderPart(Pick(2) == 0 ? QStyle::SC_ScrollBarAddLine
                                             : QStyle::SC_ScrollBarSubLine);
                break;
            case Action::SliderTrack:
                ClickSliderPart(Pick(2) == 0 ? QStyle::SC_ScrollBarAddPage
                                             : QStyle::SC_ScrollBarSubPage);
                break;
            case Action::ThumbDrag:
                DragThumb();
                break;
            case Action::ThumbRelease:
                // With no drag under way, the action becomes a press and release on the thumb
                // without any movement, which is a case of its own for the slider.
                if (dragging_) {
                    ReleaseThumb();
                } else {
                    ClickSliderPart(QStyle::SC_ScrollBarSlider);
                }
                break;
            case Action::Key:
                PressKey();
                break;
            case Action::Tick:
                Note(QStringLiteral("tick"));
                Tick();
                break;
            case Action::TickWithNestedTicks:
                TickWithNestedTicks();
                break;
            case Action::TickWithQueuedInput:
                TickWithQueuedInput();
                break;
            case Action::ShowOrHide:
                ShowOrHide();
                break;
            case Action::Resize:
                Resize();
                break;
        }
    }

    // Looks at the count when the action is chosen. At 200 dots a "+" becomes a "-" and leaves
    // 199, from where the next "+" may go back to 200.
    QAbstractButton* AddButton() const {
        return form_.State().Dots.DotCount() >= kDotCeiling ? form_.cmdRemove : form_.cmdAdd;
    }

    // What a click or Space on a button should do, for checking that it did.
    void ExpectActivated(const QAbstractButton* button) {
        // Check1 matches no branch: BrokenInvariant reads its state from the control itself, so
        // there is nothing to predict.
        if (button == form_.cmdAdd) {
            ++expectedDots_;
        } else if (button == form_.cmdRemove) {
            // The last dot cannot be removed: from 1 the expected count stays at 1, while the
            // press is still made and tested.
            expectedDots_ = std::max(1, expectedDots_ - 1);
        } else if (button == form_.cmdStartStop) {
            expectedRunning_ = !expectedRunning_;
        }
    }

    void ClickButton(QAbstractButton* button) {
        // Clear of the edges, where a style may draw its frame outside the
        // button's hit area.
        const QPoint at = PointIn(button->rect().adjusted(2, 2, -2, -2));
        Note(QStringLiteral("click %1 at (%2, %3)").arg(button->text()).arg(at.x()).arg(at.y()));
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
        reached_.insert(button);
        ExpectActivated(button);
    }

    void ClickSliderPart(QStyle::SubControl part) {
        // The part is located anew for each click, since the thumb and the track on either side of
        // it move with the value.
        const QPoint at = PointIn(ScrollBarPart(form_.HScroll1, part));
        Note(QStringLiteral("click slider %1 at (%2, %3), value %4")
                 .arg(QLatin1String(PartName(part)))
                 .arg(at.x())
                 .arg(at.y())
                 .arg(form_.HScroll1->value()));
        QTest::mouseClick(form_.HScroll1, Qt::LeftButton, {}, at);
        reached_.insert(form_.HScroll1);
    }

    void DragThumb() {
        QScrollBar* bar = form_.HScroll1;
        // Only the first drag presses the button. Later ones carry on from dragAt_, so the pointer
        // wanders until ReleaseThumb is called.
        if (!dragging_) {
            dragAt_ = PointIn(ScrollBarPart(bar, QStyle::SC_ScrollBarSlider));
            Note(QStringLiteral("press thumb at (%1, %2), value %3")
                     .arg(dragAt_.x())
                     .arg(dragAt_.y())
                     .arg(bar->value()));
            QTest::mousePress(bar, Qt::LeftButton, {}, dragAt_);
            dragging_ = true;
        }
        // Now and then well off the bar, where some styles snap the thumb back.
        dragAt_ = QPoint(std::clamp(dragAt_.x() + PickBetween(-150, 150), -50, bar->width() + 50),
                         PickBetween(-40, bar->height() + 40));
        // While the thumb is held, only the slider's position may follow the pointer. The value,
        // and with it the tick interval, has to wait for the release.
        const int valueBefore = bar->value();
        Note(QStringLiteral("drag thumb to (%1, %2)").arg(dragAt_.x()).arg(dragAt_.y()));
        QTest::mouseMove(bar, dragAt_);
        if (bar->value() != valueBefore) {
            Fail(QStringLiteral("dragging the thumb changed the value from %1 to %2")
                     .arg(valueBefore)
                     .arg(bar->value()));
        }
    }

    // The release happens wherever the last move ended, which may be off the bar. Whatever value
    // results is not predicted here; BrokenInvariant requires TickInterval to have followed it.
    void ReleaseThumb() {
        Note(QStringLiteral("release thumb at (%1, %2), position %3")
                 .arg(dragAt_.x())
                 .arg(dragAt_.y())
                 .arg(form_.HScroll1->sliderPosition()));
        QTest::mouseRelease(form_.HScroll1, Qt::LeftButton, {}, dragAt_);
        dragging_ = false;
    }

    // Sends one key to one control and works out beforehand whether that key presses it, so that
    // the expected count and running state can be kept in step.
    void PressKey() {
        struct Key {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* name;
        };
        static constexpr std::array<Key, 13> kKeys{{
            {Qt::Key_Tab, Qt::NoModifier, "Tab"},
            {Qt::Key_Backtab, Qt::NoModifier, "Backtab"},
            {Qt::Key_Space, Qt::NoModifier, "Space"},
            {Qt::Key_Return, Qt::NoModifier, "Return"},
            {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"},
            {Qt::Key_Left, Qt::NoModifier, "Left"},
            {Qt::Key_Right, Qt::NoModifier, "Right"},
            {Qt::Key_Up, Qt::NoModifier, "Up"},
            {Qt::Key_Down, Qt::NoModifier, "Down"},
            {Qt::Key_PageUp, Qt::NoModifier, "PageUp"},
            {Qt::Key_PageDown, Qt::NoModifier, "PageDown"},
            {Qt::Key_Home, Qt::NoModifier, "Home"},
            {Qt::Key_End, Qt::NoModifier, "End"},
        }};
        // Either a chosen control or whichever one Tab has left the focus on.
        const unsigned which = Pick(static_cast<unsigned>(tabStops_.size()) + 1);
        // The pick has one value more than there are tab stops: with 5 stops, 0 to 4 choose a stop
        // and 5 chooses the focused control.
        QWidget* target = which < tabStops_.size() ? tabStops_[which] : QApplication::focusWidget();
        // There may be no focused widget, or it may belong to another window; the slider then
        // takes the key.
        if (target == nullptr || target->window() != &form_) {
            target = form_.HScroll1;
        }
        const Key& key = kKeys[Pick(static_cast<unsigned>(kKeys.size()))];
        // Space presses any button, Return and Enter the push buttons.
        const bool enter = key.key == Qt::Key_Return || key.key == Qt::Key_Enter;
        const bool presses = (key.key == Qt::Key_Space && qobject_cast<QAbstractButton*>(target)) ||
                             (enter && qobject_cast<QPushButton*>(target));
        // Only a key that would press "+" is redirected at the ceiling. Others, such as arrows and
        // Tab, still go to the "+" button itself.
        if (presses && target == form_.cmdAdd) {
            target = AddButton();
        }
        Note(QStringLiteral("key %1 on %2").arg(key.name, target->metaObject()->className()) +
             (qobject_cast<QAbstractButton*>(target)
                  ? QStringLiteral(" ") + qobject_cast<QAbstractButton*>(target)->text()
                  : QString()));
        QTest::keyClick(target, key.key, key.modifiers);
        reached_.insert(target);
        if (presses) {
            ExpectActivated(qobject_cast<QAbstractButton*>(target));
        }
    }

    void Tick() {
        // Called by name through Qt's meta-object system, so renaming the slot is noticed here and
        // not by the compiler. The form lives in this thread, which makes the call direct: the
        // whole tick, with the events it pumps, is over when this returns.
        if (!QMetaObject::invokeMethod(&form_, "TimerTicked")) {
            Fail(QStringLiteral("TimerTicked could not be invoked"));
            return;
        }
        if (form_.State().Busy) {
            Fail(QStringLiteral("Busy is still set after the tick returned"));
        } else if (queued_ != 0) {
            // Calls still counted here would run later, outside a tick, where they test something
            // else.
            Fail(QStringLiteral("%1 events queued before the tick were not handled by its "
                                "PumpEvents")
                     .arg(queued_));
        } else if (form_.Timer1->interval() != form_.State().TickInterval) {
            // The interval is compared here, straight after a tick has applied it, and not in
            // BrokenInvariant, which also runs after slider moves that no tick has followed.
            Fail(QStringLiteral("timer interval %1 right after a tick, TickInterval %2")
                     .arg(form_.Timer1->interval())
                     .arg(form_.State().TickInterval));
        }
    }

    // Runs during the next tick's PumpEvents; the count tells whether it did.
    void Queue(std::function<void()> call) {
        // Raised when the call is posted and lowered as it starts, so zero after the tick means
        // that each queued call was delivered.
        ++queued_;
        QMetaObject::invokeMethod(
            &queueContext_,
            [this, call = std::move(call)] {
                --queued_;
                call();
            },
            Qt::QueuedConnection);
    }

    // A tick that arrives while another pumps events, as the real timer's
    // does once setting the interval has restarted it.
    void QueueNestedTick() {
        Queue([this] {
            // Without Busy this would be an ordinary tick that is entitled to move the dots, and
            // the comparison below would prove nothing.
            if (!form_.State().Busy) {
                Fail(QStringLiteral("a queued tick ran outside the outer tick"));
                return;
            }
            const std::vector<std::int32_t> before = Snapshot(form_.State().Dots);
            QMetaObject::invokeMethod(&form_, "TimerTicked");
            if (Snapshot(form_.State().Dots) != before) {
                Fail(QStringLiteral("a tick arriving during another tick moved the dots"));
            } else if (!form_.State().Busy) {
                // Busy belongs to the outer tick. If a nested tick cleared it on its way out, the
                // next one to arrive would run in full inside the outer one.
                Fail(QStringLiteral("a nested tick cleared Busy under the outer tick"));
            }
        });
    }

    void TickWithNestedTicks() {
        // One to three ticks, all posted before the outer one starts, so that a single round of
        // pumping delivers them one after another.
        const unsigned count = 1 + Pick(3);
        Note(QStringLiteral("tick with %1 ticks queued inside it").arg(count));
        for (unsigned n = 0; n < count; ++n) {
            QueueNestedTick();
        }
        Tick();
    }

    void TickWithQueuedInput() {
        QAbstractButton* button = nullptr;
        // Four of the five picks click a button; the remaining one leaves button null and moves
        // the slider instead.
        switch (Pick(5)) {
            case 0:
                button = form_.cmdStartStop;
                break;
            case 1:
                button = AddButton();
                break;
            case 2:
                button = form_.cmdRemove;
                break;
            case 3:
                button = form_.Check1;
                break;
            default:
                break;
        }
        if (button != nullptr) {
            Note(QStringLiteral("tick with a click on %1 queued inside it").arg(button->text()));
            // click() activates the button without a pointer position or mouse events, so it works
            // in a hidden window too.
            Queue([button] { button->click(); });
            // The model is updated before the click has happened. That is sound because nothing
            // compares the two until the tick has returned, and Tick reports a click that was not
            // delivered.
            ExpectActivated(button);
        } else {
            // The nested tick after the change re-applies the interval, so the
            // timer still matches TickInterval when the outer tick returns.
            const bool pageUp = Pick(2) == 0;
            const auto step =
                pageUp ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderSingleStepSub;
            Note(QStringLiteral("tick with a slider %1 and a tick queued inside it")
                     .arg(pageUp ? QLatin1String("page step up")
                                 : QLatin1String("single step down")));
            QScrollBar* bar = form_.HScroll1;
            // Posted before the nested tick, and Qt delivers events of equal priority to one
            // receiver in posting order, so that tick already sees the new interval.
            Queue([bar, step] { bar->triggerAction(step); });
            QueueNestedTick();
        }
        Tick();
    }

    void ShowOrHide() {
        Note(hidden_ ? QStringLiteral("show") : QStringLiteral("hide"));
        if (hidden_) {
            form_.show();
        } else {
            form_.hide();
        }
        hidden_ = !hidden_;
        // Lets the events that come with showing or hiding arrive now, so that the next action
        // meets a window that has settled.
        QCoreApplication::processEvents();
    }

    void Resize() {
        const QSize size(PickBetween(1, 1000), PickBetween(1, 800));
        Note(QStringLiteral("resize to %1x%2").arg(size.width()).arg(size.height()));
        form_.resize(size);
        // Half of the resizes leave their pending events for a later action, so that they can also
        // be handled inside a tick's PumpEvents.
        if (Pick(2) == 0) {
            QCoreApplication::processEvents();
        }
    }

    // Returns the first disagreement found, or an empty string. The order matters: the dot count
    // is settled first, because the later checks measure the columns and texts against it.
    QString BrokenInvariant() const {
        const DotTable& dots = form_.State().Dots;
        const std::int32_t n = dots.DotCount();
        if (n < 1) {
            return QStringLiteral("DotCount is %1").arg(n);
        }
        if (n != expectedDots_) {
            return QStringLiteral("DotCount is %1 but the presses of + and - make it %2")
                .arg(n)
                .arg(expectedDots_);
        }
        const float width = form_.Host().CanvasWidth();
        const float height = form_.Host().CanvasHeight();
        // The canvas keeps its size whatever the window does.
        if (width != 413.0f || height != 221.0f) {
            return QStringLiteral("the canvas is %1x%2").arg(width).arg(height);
        }
        // The position limits come from the canvas and include its far edge: 0 to 413 across and 0
        // to 221 down. Velocities may have either sign.
        const std::array<FieldRange, 10> ranges{{
            {"PosX", &DotTable::PosX, 0, driftdots::RoundHalfEven(width)},
            {"PosY", &DotTable::PosY, 0, driftdots::RoundHalfEven(height)},
            {"VelX", &DotTable::VelX, -10, 10},
            {"VelY", &DotTable::VelY, -10, 10},
            {"Red", &DotTable::Red, 0, 255},
            {"Green", &DotTable::Green, 0, 255},
            {"Blue", &DotTable::Blue, 0, 255},
            {"VelRed", &DotTable::VelRed, -15, 15},
            {"VelGreen", &DotTable::VelGreen, -15, 15},
            {"VelBlue", &DotTable::VelBlue, -15, 15},
        }};
        for (const FieldRange& range : ranges) {
            // Member access binds tighter than the pointer-to-member operator, so this reads
            // range.column first and then picks that column out of dots.
            const DotColumn& column = dots.*range.column;
            // Checked before the elements are read, so that the loop below stays within the
            // column.
            if (column.Size() != n) {
                return QStringLiteral("column %1 has %2 elements for %3 dots")
                    .arg(range.name)
                    .arg(column.Size())
                    .arg(n);
            }
            for (std::int32_t i = 1; i <= n; ++i) {
                if (column(i) < range.low || column(i) > range.high) {
                    return QStringLiteral("dot %1 has %2 = %3, outside %4..%5")
                        .arg(i)
                        .arg(range.name)
                        .arg(column(i))
                        .arg(range.low)
                        .arg(range.high);
                }
            }
        }
        if (form_.State().Busy) {
            return QStringLiteral("Busy is set with no tick running");
        }
        // Holds during a drag as well, because the slider's value stays put until the thumb is
        // released.
        if (form_.State().TickInterval != form_.HScroll1->value()) {
            return QStringLiteral("TickInterval %1, slider value %2")
                .arg(form_.State().TickInterval)
                .arg(form_.HScroll1->value());
        }
        if (form_.Timer1->isActive() != expectedRunning_) {
            return QStringLiteral("the timer is %1 after an %2 number of Start/Stop presses")
                .arg(QLatin1String(form_.Timer1->isActive() ? "running" : "stopped"),
                     QLatin1String(expectedRunning_ ? "odd" : "even"));
        }
        // What a screen reader reads must keep up with every press, those
        // handled inside a tick included.
        static const QRegularExpression described(
            QStringLiteral("^(\\d+) dots?, (moving|stopped)(, tails on)?$"));
        const QString description = form_.Picture1->accessibleDescription();
        // For "3 dots, moving, tails on" the groups are "3", "moving" and ", tails on". Without
        // tails the third group takes no part in the match, which is what hasCaptured tells apart.
        const QRegularExpressionMatch match = described.match(description);
        if (!match.hasMatch() || match.captured(1).toInt() != n ||
            (match.captured(2) == QLatin1String("moving")) != form_.Timer1->isActive() ||
            match.hasCaptured(3) != form_.Check1->isChecked()) {
            return QStringLiteral(
                       "the canvas is described as \"%1\" with %2 dots, the timer %3 "
                       "and tails %4")
                .arg(description)
                .arg(n)
                .arg(QLatin1String(form_.Timer1->isActive() ? "running" : "stopped"),
                     QLatin1String(form_.Check1->isChecked() ? "on" : "off"));
        }
        // The last announcement answers the last press that changed the
        // count or the timer, and only presses change either.
        static const QRegularExpression counted(QStringLiteral("^(Still )?(\\d+) dots?$"));
        const QString announced = form_.Announcements->LastSentence();
        // For "Still 1 dot" group 2 is "1", so the count is compared with or without the prefix.
        // "Moving" and "Stopped" are held against the timer instead, and an empty sentence is
        // accepted because no press may have been made yet.
        const QRegularExpressionMatch count = counted.match(announced);
        const bool agrees = count.hasMatch()                        ? count.captured(2).toInt() == n
                            : announced == QLatin1String("Moving")  ? form_.Timer1->isActive()
                            : announced == QLatin1String("Stopped") ? !form_.Timer1->isActive()
                                                                    : announced.isEmpty();
        if (!agrees) {
            return QStringLiteral("the last announcement is \"%1\" with %2 dots and the timer %3")
                .arg(announced)
                .arg(n)
                .arg(QLatin1String(form_.Timer1->isActive() ? "running" : "stopped"));
        }
        return {};
    }

    // Declared before tabStops_, whose initializer already uses it; members are initialized in the
    // order of declaration.
    Form1& form_;
    // Keys go to each control Tab reaches, as the window's layout lists them.
    const std::vector<QWidget*> tabStops_ =
        driftdots::testing::LaidOut(form_, driftdots::testing::Controls::TabStops);
    // Filled by mouse clicks and keys sent to a control, but not by clicks queued inside a tick.
    // Unreached looks only at the tab stops, so other controls in here do no harm.
    std::set<const QWidget*> reached_;
    // The standard fixes this engine's output for a given seed, so together with Pick the draws
    // are the same with any standard library.
    std::mt19937 rng_;
    qulonglong index_ = 0;
    QString problem_;
    std::deque<QString> history_;

    // The model that BrokenInvariant compares with the form: both change only in ExpectActivated,
    // once for each press.
    int expectedDots_;
    bool expectedRunning_ = false;
    bool hidden_ = false;
    bool dragging_ = false;
    // In the scroll bar's own coordinates, and up to 50 pixels past either end of it.
    QPoint dragAt_;
    int queued_ = 0;
    std::int32_t peakDots_ = 0;
    qulonglong actionsAtOneDot_ = 0;
    // Owns the queued calls: any still waiting when the storm ends die with it.
    QObject queueContext_;
};

}  // namespace

// Runs the storm as a single test that stops at the first problem, with the recent history and the
// settings to replay it.
class EventStormTest : public QObject {
    Q_OBJECT

  private slots:
    void survivesASeededStormOfInputAndTicks() {
        qulonglong actions = 0;
        qulonglong seed = 0;
        QVERIFY2(ReadEnvNumber("DRIFTDOTS_STORM_ACTIONS", kDefaultActions, actions),
                 "DRIFTDOTS_STORM_ACTIONS is not a number");
        // The storm's engine takes 32 bits. A larger seed would be cut down, 4294967296 to 0 for
        // instance, and the reported seed would not be the one in use.
        QVERIFY2(ReadEnvNumber("DRIFTDOTS_STORM_SEED", kDefaultSeed, seed) &&
                     seed <= std::numeric_limits<std::uint32_t>::max(),
                 "DRIFTDOTS_STORM_SEED is not a 32-bit number");

        // The generator is seeded and the clock fixed before the form is built, so that anything
        // its constructor draws is replayed as well.
        driftdots::ProcessGenerator() = driftdots::Generator(seed);
        const driftdots::testing::FixedClock clock(seed);
        Form1 form;
        TimerTickSwallower swallower;
        // Installed before the window is shown, so that no real tick can get in ahead of the
        // storm.
        form.Timer1->installEventFilter(&swallower);
        form.show();
        // Keys can go to the focused control, and the application has one only while its window is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        Storm storm(form, static_cast<std::uint32_t>(seed));
        for (qulonglong i = 0; i < actions; ++i) {
            const QString problem = storm.Step(i);
            if (!problem.isEmpty()) {
                // The replay needs one action more than the index, which counts from 0: a failure
                // at action #37 takes 38 actions to reach. The seed fills both places marked %1.
                const QString report =
                    QStringLiteral(
                        "seed %1, action #%2 of %3: %4\nlast actions:\n%5"
                        "replay: DRIFTDOTS_STORM_SEED=%1 DRIFTDOTS_STORM_ACTIONS=%6")
                        .arg(seed)
                        .arg(i)
                        .arg(actions)
                        .arg(problem, storm.History())
                        .arg(i + 1);
                QFAIL(qPrintable(report));
            }
        }
        // A control no action reached was not tested; a run as long as the
        // default reaches each one, where a shorter replay of a failure need not.
        if (actions >= kDefaultActions) {
            QVERIFY2(storm.Unreached().isEmpty(),
                     qPrintable("no action reached " + storm.Unreached().join(", ")));
        }
        qInfo(
            "storm: %llu actions, seed %llu: up to %d dots, %llu actions at one dot, %d at the "
            "end",
            actions, seed, storm.PeakDots(), storm.ActionsAtOneDot(), form.State().Dots.DotCount());
    }
};

// Real widgets need a QApplication, which this macro creates before running the test.
QTEST_MAIN(EventStormTest)
#include "event_storm_test.moc"
