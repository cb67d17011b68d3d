#include "focus_style.h"

#include <qdrawutil.h>
#include <QFrame>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <map>

namespace driftdots {
namespace {

// Twice the width of the usual focus outline, and still clear of the arrows,
// the thumb and the captions.
constexpr int kRingWidth = 2;

void DrawFocusRing(QPainter* painter, const QStyleOption& option, int width) {
    if (width > 0) {
        qDrawPlainRect(painter, option.rect, option.palette.color(QPalette::Highlight), width);
    }
}

}  // namespace

FocusStyle::FocusStyle(const QString& baseStyleKey) : QProxyStyle(baseStyleKey) {}

void FocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    const bool focused = option->state & State_HasFocus;
    const auto* box = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element == CE_CheckBox && focused && box != nullptr) {
        // Styles highlight a check box only once the focus has moved by key;
        // here, as with the rings, the focused control always shows it.
        QStyleOptionButton shown = *box;
        shown.state |= State_KeyboardFocusChange;
        QProxyStyle::drawControl(element, &shown, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
    if (!focused) {
        return;
    }
    if (element == CE_PushButton) {
        DrawFocusRing(painter, *option, kRingWidth);
    } else if (const auto* frame = qobject_cast<const QFrame*>(widget);
               element == CE_ShapedFrame && frame != nullptr) {
        // No wider than the frame: inside it lies the canvas's picture.
        DrawFocusRing(painter, *option, std::min(kRingWidth, frame->frameWidth()));
    }
}

void FocusStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_ScrollBar && (option->state & State_HasFocus)) {
        DrawFocusRing(painter, *option, kRingWidth);
    }
}

void ShowFocusClearly(std::initializer_list<QWidget*> controls, QObject* owner) {
    // One FocusStyle per style in use: on some platforms the slider has a
    // style of its own.
    std::map<QString, FocusStyle*> styles;
    for (QWidget* control : controls) {
        const QString key = control->style()->name();
        FocusStyle*& style = styles[key];
        if (style == nullptr) {
            style = new FocusStyle(key);
            style->setParent(owner);
        }
        control->setStyle(style);
    }
}

}  // namespace driftdots
