// The page's side of the program in the browser: Qt 6.4 offers the browser
// nothing but its canvas, so the page keeps HTML mirrors of the window's
// controls (page/controls.js) for assistive technology, fed here by the
// same accessibility events that Qt hands the desktop's screen readers.
// It also lets the page press those controls, give them the focus, and
// have the window drawn anew when the screen's pixel ratio changes; and it
// keeps Qt's on-screen keyboard support out of the page. It is linked into
// the program only in the browser; the window knows nothing of it.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <string>
#include <vector>

namespace {

using emscripten::val;

// The window's controls, in the window's own order; a control's index here
// is its mirror's number in the page.
std::vector<QPointer<QWidget>> controls;
QAccessible::UpdateHandler qtHandler = nullptr;

val Mirrors() {
    return val::global("driftdotsControls");
}

std::string Utf8(const QString& text) {
    return text.toStdString();
}

const char* RoleName(QAccessible::Role role) {
    switch (role) {
        case QAccessible::ScrollBar:
        case QAccessible::Slider:
            return "slider";
        case QAccessible::Animation:
        case QAccessible::Graphic:
            return "img";
        case QAccessible::Button:
            return "button";
        case QAccessible::CheckBox:
            return "checkbox";
        case QAccessible::StaticText:
            return "text";
        default:
            return nullptr;
    }
}

int IndexOf(const QObject* object) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i] == object) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Everything the mirror shows of the control as it is now.
val Describe(int index) {
    QAccessibleInterface* control =
        QAccessible::queryAccessibleInterface(controls[static_cast<std::size_t>(index)]);
    val state = val::object();
    state.set("index", index);
    // The name the window gives the control, which names its mirror.
    state.set("control", Utf8(controls[static_cast<std::size_t>(index)]->objectName()));
    state.set("role", RoleName(control->role()));
    state.set("name", Utf8(control->text(QAccessible::Name)));
    state.set("description", Utf8(control->text(QAccessible::Description)));
    state.set("focusable", static_cast<bool>(control->state().focusable));
    state.set("checked", static_cast<bool>(control->state().checked));
    if (QAccessibleValueInterface* value = control->valueInterface()) {
        state.set("value", value->currentValue().toInt());
        state.set("minimum", value->minimumValue().toInt());
        state.set("maximum", value->maximumValue().toInt());
        state.set("step", value->minimumStepSize().toInt());
    }
    return state;
}

// The first time the window shows: its controls, those with a role the page
// can mirror, in the order the window holds them.
void MirrorWindow(QWidget* window) {
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
    if (top == nullptr) {
        return;
    }
    val list = val::array();
    for (int i = 0; i < top->childCount(); ++i) {
        QAccessibleInterface* child = top->child(i);
        auto* widget = child != nullptr ? qobject_cast<QWidget*>(child->object()) : nullptr;
        if (widget == nullptr || RoleName(child->role()) == nullptr || child->state().invisible) {
            continue;
        }
        controls.emplace_back(widget);
        list.call<void>("push", Describe(static_cast<int>(controls.size()) - 1));
    }
    Mirrors().call<void>("build", list);
}

void OnAccessibilityEvent(QAccessibleEvent* event) {
    QAccessibleInterface* source = event->accessibleInterface();
    auto* widget = source != nullptr ? qobject_cast<QWidget*>(source->object()) : nullptr;
    if (widget != nullptr && !Mirrors().isUndefined()) {
        // Once the window is shown: it is visible before its controls are.
        if (controls.empty() && event->type() == QAccessible::ObjectShow &&
            widget->windowType() == Qt::Window) {
            MirrorWindow(widget);
        }
        const int index = IndexOf(widget);
        switch (event->type()) {
            case QAccessible::Focus:
                if (index >= 0) {
                    Mirrors().call<void>("focus", index);
                }
                break;
            case QAccessible::NameChanged:
            case QAccessible::DescriptionChanged:
            case QAccessible::ValueChanged:
            case QAccessible::StateChanged:
                if (index >= 0) {
                    Mirrors().call<void>("update", Describe(index));
                }
                break;
            case QAccessible::ObjectShow:
                // What the desktop's screen readers speak wherever the focus is.
                if (source->role() == QAccessible::Notification) {
                    Mirrors().call<void>("announce", Utf8(source->text(QAccessible::Name)));
                }
                break;
            default:
                break;
        }
    }
    if (qtHandler != nullptr) {
        qtHandler(event);
    }
}

// Qt turns its accessibility on only for a platform with a bridge of its
// own, which 6.4's WebAssembly port has not; this is that bridge.
void StartBridge() {
    QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    QPlatformAccessibility* accessibility =
        platform != nullptr ? platform->accessibility() : nullptr;
    if (accessibility != nullptr) {
        qtHandler = QAccessible::installUpdateHandler(&OnAccessibilityEvent);
        accessibility->setActive(true);
    }
}

QWidget* Control(int index) {
    return index >= 0 && index < static_cast<int>(controls.size())
               ? controls[static_cast<std::size_t>(index)].data()
               : nullptr;
}

// A press made on a mirror, as a screen reader's browse mode makes it.
void Press(int index) {
    if (QWidget* widget = Control(index)) {
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
        if (QAccessibleActionInterface* actions = control->actionInterface()) {
            const QStringList names = actions->actionNames();
            if (names.contains(QAccessibleActionInterface::toggleAction())) {
                actions->doAction(QAccessibleActionInterface::toggleAction());
            } else if (names.contains(QAccessibleActionInterface::pressAction())) {
                actions->doAction(QAccessibleActionInterface::pressAction());
            }
        }
    }
}

void SetValue(int index, int value) {
    if (QWidget* widget = Control(index)) {
        if (QAccessibleValueInterface* slider =
                QAccessible::queryAccessibleInterface(widget)->valueInterface()) {
            slider->setCurrentValue(value);
        }
    }
}

// The keyboard comes into the window from the page: Tab gives the focus to
// its first control, Shift+Tab to its last.
void Focus(int index, bool backwards) {
    if (QWidget* widget = Control(index)) {
        widget->activateWindow();
        widget->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    }
}

// Qt 6.4's port resizes the canvas's pixels when the page asks it to, but
// draws the window's widgets again only where they change.
void RepaintAll() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        widget->update();
        for (QWidget* child : widget->findChildren<QWidget*>()) {
            child->update();
        }
    }
}

// Where the browser reports touch (phones, tablets, touch screens), Qt 6.4's
// port adds an input context for the on-screen keyboard: a hidden text field
// that takes the keyboard's focus and a key handler on the whole page, so
// that every key reaches the window twice (Tab moves two stops, Return
// presses twice) and screen readers meet a field with no name. The window
// takes no text, so it has no input context anywhere. Qt reads this as the
// application starts, which is after every static constructor.
void NoInputContext() {
    qputenv("QT_IM_MODULE", "none");
}

}  // namespace

Q_CONSTRUCTOR_FUNCTION(NoInputContext)
Q_COREAPP_STARTUP_FUNCTION(StartBridge)

EMSCRIPTEN_BINDINGS(driftdots_page_bridge) {
    emscripten::function("driftdotsPress", &Press);
    emscripten::function("driftdotsSetValue", &SetValue);
    emscripten::function("driftdotsFocus", &Focus);
    emscripten::function("driftdotsRepaint", &RepaintAll);
}
