/*
 * Runs one animation step through the host's virtual calls: each dot is moved before it is
 * plotted, and one refresh and one event pump follow the loop. Busy is held across both, so a
 * nested tick stops early.
 */
#include "animation_tick.h"

#include "random_draws.h"
#include "rebound_step.h"

namespace driftdots {

void AnimationTick(AnimationState& state, TickHost& host) {
    // Set ahead of the Busy check, so a nested tick still applies a changed interval.
    host.SetTickInterval(state.TickInterval);
    if (state.Busy) {
        return;
    }
    state.Busy = true;
    if (!host.TailsOn()) {
        host.ClearCanvas();
    }
    DotTable& dots = state.Dots;
    // Read once: dots appended by a host call inside the loop wait for the next tick.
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
