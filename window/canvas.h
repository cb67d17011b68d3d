// Picture1: a sunken canvas that keeps a persistent picture of its drawable
// area. All drawing goes into the picture; the screen is painted from it,
// where it changed. Assistive technology meets it as an animation named
// "Dots animation".
#pragma once

#include <QFrame>
#include <QImage>

#include <algorithm>
#include <cstdint>

#include "changed_area.h"
#include "dot_stamp.h"

namespace driftdots {

class Canvas : public QFrame {
    Q_OBJECT

  public:
    Canvas(const QRect& geometry, QWidget* parent);

    // The drawable area in logical pixels: the outer size less the border.
    // Kept up to date on resize: the tick reads them for every dot.
    float DrawableWidth() const { return drawableWidth_; }
    float DrawableHeight() const { return drawableHeight_; }

    void Clear();
    // Inline, as the tick calls it for every dot.
    void PlotDot(float x, float y, std::int32_t red, std::int32_t green, std::int32_t blue) {
        const QRgb colour =
            qRgb(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
        stamp_.Plot(pixels_, stride_, pixelsWide_, pixelsHigh_, x, y, colour);
        // Past a few dots both areas are whole, and one test is all a dot costs.
        if (noting_) {
            NoteDot(x, y);
        }
    }
    // Repaints the screen from the picture now, not at the next event loop
    // pass: what changed since the last Refresh, and nothing if nothing did.
    void Refresh();

    // A copy of the picture as it is now. Never the picture itself: the
    // canvas draws through the address of its pixels, so a copy that shared
    // them would receive the canvas's later drawing, and after the next
    // Clear() the canvas would go on drawing into the copy instead.
    QImage Picture() const { return picture_.copy(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Makes the picture match the drawable size and pixel ratio, keeping
    // what it shows.
    void FitPicture();
    void NoteDot(float x, float y);
    void FillDevicePixels(const QRect& logical, QRgb colour);

    QImage picture_;
    DotStamp stamp_{1.0};
    float drawableWidth_ = 0.0f;
    float drawableHeight_ = 0.0f;
    // The picture's pixels, kept at hand for PlotDot, which runs for every dot.
    std::uint32_t* pixels_ = nullptr;
    qsizetype stride_ = 0;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    // Where the picture may differ from its background: the dots drawn since
    // it was last cleared. And where the screen may differ from the picture.
    ChangedArea drawn_;
    ChangedArea unshown_;
    bool noting_ = true;  // while either area is not whole
    // The background the whole picture was last filled with; Clear fills it
    // all again in another, as after a change of palette.
    QRgb filledWith_ = 0;
};

}  // namespace driftdots
