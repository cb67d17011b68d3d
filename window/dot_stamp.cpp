#include "dot_stamp.h"

#include <algorithm>
#include <cmath>

#include "random_draws.h"

namespace driftdots {

DotStamp::DotStamp(double devicePixelRatio) : devicePixelRatio_(devicePixelRatio) {
    // A device pixel belongs to the disc when its centre lies within the radius.
    const double radius = 4.0 * devicePixelRatio;
    const int reach = static_cast<int>(std::ceil(radius));
    reach_ = reach;
    for (int dy = -reach; dy < reach; ++dy) {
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
    // Far off the picture; also keeps the sums below from overflowing.
    if (cx < -reach_ || cx > width + reach_ || cy < -reach_ || cy > height + reach_) {
        return;
    }
    for (const Span& span : spans_) {
        const int row = cy + span.dy;
        if (row < 0 || row >= height) {
            continue;
        }
        const int left = std::max(cx + span.left, 0);
        const int right = std::min(cx + span.right, width);
        if (left < right) {
            std::fill(pixels + row * stride + left, pixels + row * stride + right, colour);
        }
    }
}

}  // namespace driftdots
