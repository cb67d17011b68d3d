// Writes round dots 8 logical pixels across straight into a 32-bit picture.
// A dot is a handful of row fills, clipped at the picture's edges: tens of
// times cheaper than stroking a wide round pen through QPainter.
#pragma once

#include <QRect>
#include <QRgb>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "random_draws.h"

namespace driftdots {

class DotStamp {
  public:
    // The disc's shape at this many device pixels per logical pixel.
    explicit DotStamp(double devicePixelRatio);

    double DevicePixelRatio() const { return devicePixelRatio_; }

    // Centred on the logical point (x, y), which sits on a pixel corner, so
    // at ratio 1 the dot covers columns x - 4 .. x + 3, into 32-bit pixels
    // of the given width and height, stride pixels a row; parts outside are
    // left out. Inline, as the tick plots every dot: the clipping is out of
    // line.
    void Plot(std::uint32_t* pixels, qsizetype stride, int width, int height, float x, float y,
              QRgb colour) const {
        const int cx = RoundHalfEven(static_cast<double>(x) * devicePixelRatio_);
        const int cy = RoundHalfEven(static_cast<double>(y) * devicePixelRatio_);
        if (cx >= reach_ && cx <= width - reach_ && cy >= reach_ && cy <= height - reach_)
            [[likely]] {
            // Wholly inside, as nearly every dot is: no clipping. The spans
            // are consecutive rows, so the row address steps by the stride.
            std::uint32_t* line = pixels + (cy + firstRow_) * stride + cx;
            if (narrow_) {
                // Two overlapping 4-pixel stores cover any row of 4 to 8.
                for (const Span& span : spans_) {
                    Fill4(line + span.left, colour);
                    Fill4(line + span.right - 4, colour);
                    line += stride;
                }
                return;
            }
            for (const Span& span : spans_) {
                Fill(line + span.left, line + span.right, colour);
                line += stride;
            }
            return;
        }
        PlotClipped(pixels, stride, width, height, cx, cy, colour);
    }

    // The logical pixels, whole ones, that hold every device pixel Plot(x, y)
    // may write, clipped or not.
    QRect Bounds(float x, float y) const;

  private:
    // Fills a row in 4-pixel stores, the last one overlapping the one before.
    // Plain pixel stores rather than memcpy: a memcpy may alias anything, so
    // the tick would have to reload its state from memory after every row.
    static void Fill(std::uint32_t* from, std::uint32_t* to, std::uint32_t colour) {
        const std::ptrdiff_t width = to - from;
        if (width >= 4) {
            for (std::ptrdiff_t at = 0; at < width - 4; at += 4) {
                Fill4(from + at, colour);
            }
            Fill4(to - 4, colour);
            return;
        }
        for (; from < to; ++from) {
            *from = colour;
        }
    }

    // Compilers make one vector store of this.
    static void Fill4(std::uint32_t* at, std::uint32_t colour) {
        at[0] = colour;
        at[1] = colour;
        at[2] = colour;
        at[3] = colour;
    }

    void PlotClipped(std::uint32_t* pixels, qsizetype stride, int width, int height, int cx, int cy,
                     QRgb colour) const;

    struct Span {
        int dy, left, right;  // columns left..right - 1, relative to the centre
    };

    double devicePixelRatio_;
    int reach_ = 0;  // no span reaches further than this from the centre
    int firstRow_ = 0;
    bool narrow_ = false;  // every row 4 to 8 pixels wide, as at ratio 1
    std::vector<Span> spans_;
};

}  // namespace driftdots
