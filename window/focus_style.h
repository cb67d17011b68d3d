// FocusStyle: the window's style, with the keyboard focus drawn plainly on
// the focused slider or button: a ring on the control's outer edge, in a
// colour of the palette that stands out against the window, edged outside by
// a line that stands out against the ring, so that the mark shows whatever
// the style draws beneath it. The ring lies on whole device pixels, so that
// a push button's caption, fitted inside it (fitted_caption.h), is never
// under it. A check box loses the style's own mark, and its
// window rings it from outside with DrawFocusRing. Sizes, margins and
// everything else come from the style it wraps, so no control moves or
// changes size.
#pragma once

#include <QPalette>
#include <QProxyStyle>

#include <initializer_list>

namespace driftdots {

// The contrast ratio of two colours, from 1 (the same) to 21 (black and
// white), as accessibility guidelines measure it.
double Contrast(const QColor& one, const QColor& other);

// The least contrast a mark needs against what it is drawn on.
inline constexpr double kFocusContrast = 3.0;

struct FocusRingColours {
    QColor ring;  // the palette's highlight where it stands out, else its text
    QColor edge;  // the window's text or background colour, whichever stands out more
};
FocusRingColours FocusRingColoursOf(const QPalette& palette);

// The edge line and the ring together, from outer inwards, in logical pixels.
inline constexpr int kFocusRingWidth = 3;
// The same in whole device pixels at ratio: a line drawn on a fractional
// position would blur into a neighbouring row, or cover a row more than the
// fitting of a caption beside it allowed for.
struct FocusRingPixels {
    int edge;
    int ring;
    int Width() const { return edge + ring; }
};
FocusRingPixels FocusRingPixelsAt(qreal ratio);

// Draws the ring in whole device pixels along the inside, or the outside, of
// the device pixels that box, in the painter's logical pixels, covers.
enum class RingSide { Inside, Outside };
void DrawFocusRing(QPainter& painter, const QRect& box, const QPalette& palette, RingSide side);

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
