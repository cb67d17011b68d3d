// FocusStyle: the window's style, with the keyboard focus drawn plainly: a
// ring in the style's highlight colour on the outer edge of the focused
// slider, canvas frame or button, and the style's own check box highlight
// whenever the check box has the focus. Sizes, margins and everything else
// come from the style it wraps, so no control moves or changes size.
#pragma once

#include <QProxyStyle>

#include <initializer_list>

namespace driftdots {

class FocusStyle : public QProxyStyle {
    Q_OBJECT

  public:
    // Wraps a fresh instance of the style with this key.
    explicit FocusStyle(const QString& baseStyleKey);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
};

// Gives each control a FocusStyle wrapping the style it has now, owned by
// owner, which must outlive the controls.
void ShowFocusClearly(std::initializer_list<QWidget*> controls, QObject* owner);

}  // namespace driftdots
