#include "focus_style.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>

namespace driftdots {
namespace {

// The relative luminance of an sRGB colour.
double Luminance(const QColor& colour) {
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

}  // namespace

double Contrast(const QColor& one, const QColor& other) {
    // Held here: std::minmax would return references to temporaries.
    const double first = Luminance(one);
    const double second = Luminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

FocusRingColours FocusRingColoursOf(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    QColor ring = palette.color(QPalette::Highlight);
    if (Contrast(ring, window) < kFocusContrast) {
        ring = text;
    }
    if (Contrast(ring, window) < kFocusContrast) {
        // A palette whose text hardly stands out: the colour of it that does most.
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QColor colour = palette.color(static_cast<QPalette::ColorRole>(role));
            if (Contrast(colour, window) > Contrast(ring, window)) {
                ring = colour;
            }
        }
    }
    return {ring, Contrast(text, ring) > Contrast(window, ring) ? text : window};
}

void DrawFocusRing(QPainter& painter, const QRect& outer, const QPalette& palette) {
    const FocusRingColours colours = FocusRingColoursOf(palette);
    qDrawPlainRect(&painter, outer, colours.edge, 1);
    qDrawPlainRect(&painter, outer.adjusted(1, 1, -1, -1), colours.ring, kFocusRingWidth - 1);
}

FocusStyle::FocusStyle(const QString& baseStyleKey) : QProxyStyle(baseStyleKey) {}

void FocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if ((element != CE_PushButton && element != CE_CheckBox) || button == nullptr ||
        !(option->state & State_HasFocus)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The ring takes the place of the style's own mark, which may be no more
    // than a faint tint of the caption. A check box's caption may fill its
    // box, so its ring is drawn around it by the window it lies in.
    QStyleOptionButton unmarked = *button;
    unmarked.state &= ~State_HasFocus;
    QProxyStyle::drawControl(element, &unmarked, painter, widget);
    if (element == CE_PushButton) {
        DrawFocusRing(*painter, option->rect, option->palette);
    }
}

void FocusStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_ScrollBar && (option->state & State_HasFocus)) {
        DrawFocusRing(*painter, option->rect, option->palette);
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
