// Writes round dots 8 logical pixels across straight into a 32-bit picture.
// A dot is a handful of row fills, clipped at the picture's edges: tens of
// times cheaper than stroking a wide round pen through QPainter.
#pragma once

#include <QImage>
#include <QRgb>

#include <cstdint>
#include <vector>

namespace driftdots {

class DotStamp {
  public:
    // The disc's shape at this many device pixels per logical pixel.
    explicit DotStamp(double devicePixelRatio);

    double DevicePixelRatio() const { return devicePixelRatio_; }

    // Centred on the logical point (x, y), which sits on a pixel corner, so
    // at ratio 1 the dot covers columns x - 4 .. x + 3. picture must be in a
    // 32-bit format; parts outside it are left out.
    void Plot(QImage& picture, float x, float y, QRgb colour) const {
        Plot(reinterpret_cast<std::uint32_t*>(picture.bits()), picture.bytesPerLine() / 4,
             picture.width(), picture.height(), x, y, colour);
    }

    // The same on raw pixels, for callers that keep the picture's address.
    void Plot(std::uint32_t* pixels, qsizetype stride, int width, int height, float x, float y,
              QRgb colour) const;

  private:
    struct Span {
        int dy, left, right;  // columns left..right - 1, relative to the centre
    };

    double devicePixelRatio_;
    int reach_ = 0;  // no span reaches further than this from the centre
    std::vector<Span> spans_;
};

}  // namespace driftdots
