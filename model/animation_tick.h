// One tick of the animation: re-apply the interval, clear unless tails are
// on, move and plot every dot in index order, show it, let waiting events run.
#pragma once

#include <concepts>
#include <cstdint>

#include "dot_table.h"
#include "random_draws.h"
#include "rebound_step.h"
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

// Generic over the host so that a final binding, such as the window's, gets
// direct calls it can inline: the tick makes three host calls per dot. Any
// TickHost& works as well, through its virtual calls.
template <std::derived_from<TickHost> Host>
void AnimationTick(AnimationState& state, Host& host) {
    host.SetTickInterval(state.TickInterval);
    if (state.Busy) {
        return;
    }
    state.Busy = true;
    if (!host.TailsOn()) {
        host.ClearCanvas();
    }
    DotTable& dots = state.Dots;
    const std::int32_t n = dots.DotCount();
    for (std::int32_t i = 1; i <= n; ++i) {
        // The canvas may be resized between ticks, so its size is read per dot.
        ReboundStep(dots.PosX(i), dots.VelX(i), 0, RoundHalfEven(host.CanvasWidth()), 2, -10, 10);
        ReboundStep(dots.PosY(i), dots.VelY(i), 0, RoundHalfEven(host.CanvasHeight()), 2, -10, 10);
        ReboundStep(dots.Red(i), dots.VelRed(i), 0, 255, 5, -15, 15);
        ReboundStep(dots.Green(i), dots.VelGreen(i), 0, 255, 5, -15, 15);
        ReboundStep(dots.Blue(i), dots.VelBlue(i), 0, 255, 5, -15, 15);
        host.PlotDot(static_cast<float>(dots.PosX(i)), static_cast<float>(dots.PosY(i)),
                     dots.Red(i), dots.Green(i), dots.Blue(i));
    }
    host.RefreshCanvas();
    host.PumpEvents();
    state.Busy = false;
}

}  // namespace driftdots
