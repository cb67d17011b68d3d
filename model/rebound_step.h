// The one motion rule: a coordinate or a colour component advances by its
// velocity, is mirrored back when it leaves low..high, and now and then gets
// a fresh random velocity.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "random_draws.h"

namespace driftdots {

namespace detail {
inline std::int32_t Saturate(std::int64_t x) noexcept {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        x, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
}  // namespace detail

// chance is the re-draw threshold: a roll of 0..100 at or below it re-draws
// the velocity from velLow..velHigh; 0 turns re-drawing off and makes no draw.
// Sums are taken in 64 bits and saturated, so no argument overflows.
//
// Inline because a tick runs it five times per dot; a call each would cost
// about as much as the step.
inline void ReboundStep(std::int32_t& value, std::int32_t& velocity, std::int32_t low,
                        std::int32_t high, std::uint8_t chance, std::int32_t velLow,
                        std::int32_t velHigh) noexcept {
    std::int64_t moved = std::int64_t{value} + velocity;
    if (moved < low || moved > high) [[unlikely]] {
        // Mirrored once from the edge; a range narrower than the step may
        // leave the value outside, and the next step brings it back.
        velocity = detail::Saturate(-std::int64_t{velocity});
        moved += 2 * std::int64_t{velocity};
    }
    value = detail::Saturate(moved);
    if (chance == 0) {
        return;
    }
    if (RollAtMost(chance)) [[unlikely]] {
        velocity = RandomBetween(velLow, velHigh);
    }
}

}  // namespace driftdots
