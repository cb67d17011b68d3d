#include "dot_stamp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "random_draws.h"

namespace driftdots {
namespace {

// Fills a row in 16-byte stores, the last one overlapping the one before, so
// the 4 to 8 pixel rows of a dot at ratio 1 take two stores and no loop.
void Fill(std::uint32_t* from, std::uint32_t* to, std::uint32_t colour) {
    const std::ptrdiff_t width = to - from;
    if (width >= 4) {
        const std::uint32_t quad[4] = {colour, colour, colour, colour};
        for (std::ptrdiff_t at = 0; at < width - 4; at += 4) {
            std::memcpy(from + at, quad, sizeof quad);
        }
        std::memcpy(to - 4, quad, sizeof quad);
        return;
    }
    for (; from < to; ++from) {
        *from = colour;
    }
}

}  // namespace

DotStamp::DotStamp(double devicePixelRatio) : devicePixelRatio_(devicePixelRatio) {
    // A device pixel belongs to the disc when its centre lies within the radius.
    const double radius = 4.0 * devicePixelRatio;
    reach_ = static_cast<int>(std::ceil(radius));
    for (int dy = -reach_; dy < reach_; ++dy) {
        const double cy = dy + 0.5;
        const double halfWidth2 = radius * radius - cy * cy;
        if (halfWidth2 < 0.25) {
            continue;
        }
        const double halfWidth = std::sqrt(halfWidth2);
        const int left = static_cast<int>(std::ceil(-halfWidth - 0.5));
        const int right = static_cast<int>(std::floor(halfWidth - 0.5)) + 1;
        if (left < right) {
            spans_.push_back({dy, left, right});
        }
    }
}

void DotStamp::Plot(std::uint32_t* pixels, qsizetype stride, int width, int height, float x,
                    float y, QRgb colour) const {
    const int cx = RoundHalfEven(static_cast<double>(x) * devicePixelRatio_);
    const int cy = RoundHalfEven(static_cast<double>(y) * devicePixelRatio_);
    if (cx >= reach_ && cx <= width - reach_ && cy >= reach_ && cy <= height - reach_) {
        // Wholly inside, as nearly every dot is: no clipping.
        std::uint32_t* const centre = pixels + cy * stride + cx;
        for (const Span& span : spans_) {
            std::uint32_t* const line = centre + span.dy * stride;
            Fill(line + span.left, line + span.right, colour);
        }
        return;
    }
    // Far off the picture; also keeps the sums below from overflowing.
    if (cx < -reach_ || cx > width + reach_ || cy < -reach_ || cy > height + reach_) {
        return;
    }
    for (const Span& span : spans_) {
        const int row = cy + span.dy;
        if (row < 0 || row >= height) {
            continue;
        }
        std::uint32_t* const line = pixels + row * stride;
        Fill(line + std::max(cx + span.left, 0), line + std::min(cx + span.right, width), colour);
    }
}

}  // namespace driftdots
