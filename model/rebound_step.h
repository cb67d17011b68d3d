// The one motion rule: a coordinate or a colour component advances by its
// velocity, is mirrored back when it leaves low..high, and now and then gets
// a fresh random velocity.
#pragma once

#include <cstdint>

namespace driftdots {

// chance is the re-draw threshold: a roll of 0..100 at or below it re-draws
// the velocity from velLow..velHigh; 0 turns re-drawing off and makes no draw.
// Sums are taken in 64 bits and saturated, so no argument overflows.
void ReboundStep(std::int32_t& value, std::int32_t& velocity, std::int32_t low, std::int32_t high,
                 std::uint8_t chance, std::int32_t velLow, std::int32_t velHigh) noexcept;

}  // namespace driftdots
