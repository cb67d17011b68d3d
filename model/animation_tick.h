// One tick of the animation: re-apply the interval, clear unless tails are
// on, move and plot every dot in index order, show it, let waiting events run.
#pragma once

#include <cstdint>

#include "dot_table.h"
#include "tick_host.h"

namespace driftdots {

// The state a tick reads and writes, owned by the window for its whole life.
struct AnimationState {
    DotTable Dots;
    std::int32_t TickInterval = 0;
    // True only while a tick runs; a tick that arrives during PumpEvents sees
    // it and does nothing but re-apply the interval.
    bool Busy = false;
};

void AnimationTick(AnimationState& state, TickHost& host);

}  // namespace driftdots
