/*
 * Checks the order of host calls, the movement arithmetic and the Busy guard of a tick. The
 * fixture joins an animation state to a recording host, whose lists of calls, intervals and plots
 * are compared with expected ones, and to scripted draws that decide whether a velocity is
 * re-drawn. Hooks called from within the host's plot and pump calls change the table, the canvas
 * size or the interval in the middle of a tick.
 */
#include "animation_tick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/recording_host.h"
#include "testing/scripted_draws.h"

namespace driftdots {
namespace {

using testing::kNoRedraw;
using testing::Plot;
using testing::RecordingHost;
using testing::ScriptedDraws;
using testing::UniformFor;
using Calls = std::vector<std::string>;

// Puts a dot with the given state at the end of the table.
void AppendDot(DotTable& t, std::int32_t x, std::int32_t y, std::int32_t vx, std::int32_t vy,
               std::int32_t rgb, std::int32_t vrgb) {
    // Has to come first: indexing starts at 1, so the new count is also the new dot's index.
    t.Resize(t.DotCount() + 1);
    const std::int32_t i = t.DotCount();
    t.PosX(i) = x;
    t.PosY(i) = y;
    t.VelX(i) = vx;
    t.VelY(i) = vy;
    t.Red(i) = t.Green(i) = t.Blue(i) = rgb;
    t.VelRed(i) = t.VelGreen(i) = t.VelBlue(i) = vrgb;
}

class AnimationTickTest : public ::testing::Test {
  protected:
    AnimationTickTest() {
        state.TickInterval = 250;
        // Rolls that a test doesn't script then leave the velocity alone, so each quantity moves
        // by exactly the velocity it was given.
        draws.SetFallback(kNoRedraw);
    }

    AnimationState state;
    RecordingHost host;
    ScriptedDraws draws;
};

TEST_F(AnimationTickTest, RunsEveryStepInOrderAndMovesEachDotBeforePlottingIt) {
    AppendDot(state.Dots, 10, 20, 1, -2, 100, 3);
    AppendDot(state.Dots, 30, 40, -1, 2, 200, -3);
    AnimationTick(state, host);

    const Calls perDot{"CanvasWidth", "CanvasHeight", "PlotDot"};
    Calls expected{"SetTickInterval", "TailsOn", "ClearCanvas"};
    expected.insert(expected.end(), perDot.begin(), perDot.end());
    expected.insert(expected.end(), perDot.begin(), perDot.end());
    expected.insert(expected.end(), {"RefreshCanvas", "PumpEvents"});
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(host.intervals, std::vector<std::int32_t>{250});
    // The first dot goes to 10 + 1 = 11, 20 - 2 = 18 and 100 + 3 = 103; the second one's colours
    // go to 200 - 3 = 197.
    EXPECT_EQ(host.plots, (std::vector<Plot>{{11, 18, 103, 103, 103}, {29, 42, 197, 197, 197}}));
    EXPECT_EQ(draws.Draws(), 10) << "one roll per quantity per dot";
    EXPECT_FALSE(state.Busy);
}

TEST_F(AnimationTickTest, LeavesTheCanvasUnclearedWithTailsOn) {
    AppendDot(state.Dots, 10, 20, 1, 1, 0, 0);
    host.tails = true;
    AnimationTick(state, host);
    EXPECT_EQ(host.calls, (Calls{"SetTickInterval", "TailsOn", "CanvasWidth", "CanvasHeight",
                                 "PlotDot", "RefreshCanvas", "PumpEvents"}));
}

// 412 + 1 = 413 is plotted as it stands, so a step may land on the edge itself without turning
// back. Colour 0 is likewise a valid value at its lower limit.
TEST_F(AnimationTickTest, PlotsABlackDotOnTheRightEdge) {
    AppendDot(state.Dots, 412, 100, 1, 0, 0, 0);
    AnimationTick(state, host);
    EXPECT_EQ(host.plots, (std::vector<Plot>{{413, 100, 0, 0, 0}}));
}

// With no dots the loop body never runs, so the canvas size isn't read and nothing is drawn at
// random.
TEST_F(AnimationTickTest, AnEmptyTableStillRefreshesAndPumps) {
    AnimationTick(state, host);
    EXPECT_EQ(host.calls,
              (Calls{"SetTickInterval", "TailsOn", "ClearCanvas", "RefreshCanvas", "PumpEvents"}));
    EXPECT_EQ(draws.Draws(), 0);
}

// Qt restarts the timer when its interval is set, so a tick can arrive while
// the previous one is pumping events. Without Busy it would move the dots a
// second time inside the first tick.
TEST_F(AnimationTickTest, ATickArrivingWhilePumpingOnlyReappliesTheInterval) {
    AppendDot(state.Dots, 10, 20, 1, 1, 50, 1);
    int nested = 0;
    host.onPump = [&] {
        // Only the first pump starts a nested tick. If the Busy guard failed, the test would then
        // end with wrong calls instead of recursing without end.
        if (nested++ == 0) {
            state.TickInterval = 50;
            AnimationTick(state, host);
        }
    };
    AnimationTick(state, host);

    EXPECT_EQ(host.calls,
              (Calls{"SetTickInterval", "TailsOn", "ClearCanvas", "CanvasWidth", "CanvasHeight",
                     "PlotDot", "RefreshCanvas", "PumpEvents", "SetTickInterval"}));
    EXPECT_EQ(host.intervals, (std::vector<std::int32_t>{250, 50}));
    EXPECT_EQ(state.Dots.PosX(1), 11);
    // Five rolls for one dot: the nested tick made none.
    EXPECT_EQ(draws.Draws(), 5);
    EXPECT_FALSE(state.Busy);
}

TEST_F(AnimationTickTest, IsSkippedWhileBusy) {
    AppendDot(state.Dots, 10, 20, 1, 1, 50, 1);
    state.Busy = true;
    AnimationTick(state, host);
    EXPECT_EQ(host.calls, Calls{"SetTickInterval"});
    EXPECT_EQ(state.Dots.PosX(1), 10);
    // The early return must not clear the flag, which belongs to the tick that set it.
    EXPECT_TRUE(state.Busy);
}

TEST_F(AnimationTickTest, AddsAndRemovesDuringPumpingTakeEffectNextTick) {
    AppendDot(state.Dots, 10, 20, 1, 1, 50, 1);
    host.onPump = [&] { AppendDot(state.Dots, 5, 5, 0, 0, 9, 0); };
    AnimationTick(state, host);
    EXPECT_EQ(host.plots.size(), 1u);
    host.onPump = nullptr;
    AnimationTick(state, host);
    // The first tick plots one dot and gains another while pumping; the second plots both, giving
    // 1 + 2 = 3.
    EXPECT_EQ(host.plots.size(), 3u);
}

TEST_F(AnimationTickTest, ReadsTheDotCountOnceAtTheStartOfTheLoop) {
    AppendDot(state.Dots, 10, 20, 1, 1, 50, 1);
    host.onPlot = [&] {
        // The limit keeps the test finite: if the loop read the count afresh, it would plot three
        // dots and stop.
        if (state.Dots.DotCount() < 3) {
            AppendDot(state.Dots, 5, 5, 0, 0, 9, 0);
        }
    };
    AnimationTick(state, host);
    EXPECT_EQ(host.plots.size(), 1u);
}

TEST_F(AnimationTickTest, ReadsTheCanvasSizeAnewForEveryDot) {
    AppendDot(state.Dots, 100, 100, 1, 1, 50, 1);
    AppendDot(state.Dots, 100, 100, 1, 1, 50, 1);
    // Shrinks the canvas once the first dot is plotted. The second dot, at 100, is then past the
    // limit of 50 and ends at 99 with velocity -1; under the old size it would have gone to 101
    // like the first.
    host.onPlot = [&] { host.width = host.height = 50.0f; };
    AnimationTick(state, host);
    EXPECT_EQ(host.plots, (std::vector<Plot>{{101, 101, 51, 51, 51}, {99, 99, 51, 51, 51}}));
    EXPECT_EQ(state.Dots.VelX(2), -1);
    EXPECT_EQ(state.Dots.VelY(2), -1);
}

// Re-draws are rolled per quantity in the order x, y, red, green, blue for
// each dot in turn; a roll of 0 here re-draws only the first dot's green.
TEST_F(AnimationTickTest, RollsForEachQuantityOfEachDotInOrder) {
    AppendDot(state.Dots, 10, 20, 1, 1, 50, 1);
    AppendDot(state.Dots, 10, 20, 1, 1, 50, 1);
    // The x, y and red rolls pass, the green roll of 0 asks for a re-draw, and the fifth value
    // supplies the new velocity, -9.
    draws.Push({kNoRedraw, kNoRedraw, kNoRedraw, 0.0f, UniformFor(-15, 15, -9)});
    AnimationTick(state, host);
    EXPECT_EQ(state.Dots.VelGreen(1), -9);
    for (const std::int32_t v : {state.Dots.VelX(1), state.Dots.VelY(1), state.Dots.VelRed(1),
                                 state.Dots.VelBlue(1), state.Dots.VelGreen(2)}) {
        EXPECT_EQ(v, 1);
    }
    // Two dots at five rolls each, plus the one re-draw.
    EXPECT_EQ(draws.Draws(), 11);
}

TEST_F(AnimationTickTest, OneDotTakesTenDrawsWhenEveryQuantityIsRedrawn) {
    AppendDot(state.Dots, 10, 20, 1, 1, 50, 1);
    draws.SetFallback(0.0f);
    AnimationTick(state, host);
    // Each of the five quantities takes a roll and then a draw for its new velocity.
    EXPECT_EQ(draws.Draws(), 10);
}

}  // namespace
}  // namespace driftdots
