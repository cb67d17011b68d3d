#include "focus_style.h"

#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>

#include "device_pixels.h"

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

FocusRingPixels FocusRingPixelsAt(qreal ratio) {
    const int width = std::max(kFocusRingWidth, qRound(kFocusRingWidth * ratio));
    const int edge = std::max(1, qFloor(ratio));
    return {edge, width - edge};
}

namespace {

// A frame thickness pixels wide along the inside of outer, in the painter's
// pixels.
void FillFrame(QPainter& painter, const QRect& outer, int thickness, const QColor& colour) {
    const int inner = outer.height() - 2 * thickness;
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), thickness), colour);
    painter.fillRect(QRect(outer.left(), outer.bottom() - thickness + 1, outer.width(), thickness),
                     colour);
    painter.fillRect(QRect(outer.left(), outer.top() + thickness, thickness, inner), colour);
    painter.fillRect(
        QRect(outer.right() - thickness + 1, outer.top() + thickness, thickness, inner), colour);
}

}  // namespace

void DrawFocusRing(QPainter& painter, const QRect& box, const QPalette& palette, RingSide side) {
    const FocusRingColours colours = FocusRingColoursOf(palette);
    const QTransform toDevice = painter.deviceTransform();
    const FocusRingPixels pixels = FocusRingPixelsAt(painter.device()->devicePixelRatio());
    QRect outer = DevicePixels(box, toDevice);
    if (side == RingSide::Outside) {
        outer.adjust(-pixels.Width(), -pixels.Width(), pixels.Width(), pixels.Width());
    }
    painter.save();
    // Drawn in the device's own pixels: what the world transform maps to
    // them is undone.
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    painter.setRenderHint(QPainter::Antialiasing, false);
    FillFrame(painter, outer, pixels.edge, colours.edge);
    FillFrame(painter, outer.adjusted(pixels.edge, pixels.edge, -pixels.edge, -pixels.edge),
              pixels.ring, colours.ring);
    painter.restore();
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
        DrawFocusRing(*painter, option->rect, option->palette, RingSide::Inside);
    }
}

void FocusStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_ScrollBar && (option->state & State_HasFocus)) {
        DrawFocusRing(*painter, option->rect, option->palette, RingSide::Inside);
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
