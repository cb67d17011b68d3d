#include "rebound_step.h"

#include <algorithm>
#include <limits>

#include "random_draws.h"

namespace driftdots {
namespace {

std::int32_t Saturate(std::int64_t x) noexcept {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        x, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void ReboundStep(std::int32_t& value, std::int32_t& velocity, std::int32_t low, std::int32_t high,
                 std::uint8_t chance, std::int32_t velLow, std::int32_t velHigh) noexcept {
    std::int64_t moved = std::int64_t{value} + velocity;
    if (moved < low || moved > high) {
        // Mirrored once from the edge; a range narrower than the step may
        // leave the value outside, and the next step brings it back.
        velocity = Saturate(-std::int64_t{velocity});
        moved += 2 * std::int64_t{velocity};
    }
    value = Saturate(moved);
    if (chance == 0) {
        return;
    }
    const std::int32_t roll = RoundHalfEven(static_cast<double>(NextUniform()) * 100.0);
    if (roll <= std::int32_t{chance}) {
        velocity = RandomBetween(velLow, velHigh);
    }
}

}  // namespace driftdots
