#include "dot_stamp.h"

#include <algorithm>
#include <cmath>

namespace driftdots {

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
    // Row widths shrink away from the middle, so the rows kept are consecutive.
    firstRow_ = spans_.empty() ? 0 : spans_.front().dy;
    narrow_ = std::all_of(spans_.begin(), spans_.end(), [](const Span& span) {
        return span.right - span.left >= 4 && span.right - span.left <= 8;
    });
}

QRect DotStamp::Bounds(float x, float y) const {
    // No span reaches reach_ or more from the centre, in any direction.
    const double cx = RoundHalfEven(static_cast<double>(x) * devicePixelRatio_);
    const double cy = RoundHalfEven(static_cast<double>(y) * devicePixelRatio_);
    const int left = static_cast<int>(std::floor((cx - reach_) / devicePixelRatio_));
    const int top = static_cast<int>(std::floor((cy - reach_) / devicePixelRatio_));
    const int right = static_cast<int>(std::ceil((cx + reach_) / devicePixelRatio_));
    const int bottom = static_cast<int>(std::ceil((cy + reach_) / devicePixelRatio_));
    return QRect(left, top, right - left, bottom - top);
}

void DotStamp::PlotClipped(std::uint32_t* pixels, qsizetype stride, int width, int height, int cx,
                           int cy, QRgb colour) const {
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
