/*
 * Runs a table of single motion steps and compares the resulting position and velocity with worked
 * values. Scripted numbers replace the random source while each test body runs, so every roll and
 * re-draw is known in advance. The table also fixes how many draws a step makes, since callers
 * share one sequence. A final test chains two steps to show when a re-drawn velocity takes effect.
 */
#include "rebound_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "testing/scripted_draws.h"

namespace driftdots {
namespace {

using testing::ScriptedDraws;
using testing::UniformFor;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct StepCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits or underscores.
    const char* name;
    std::int32_t value, velocity, low, high;
    std::uint8_t chance;
    std::vector<float> draws;  // the roll, then a re-draw if there is one
    std::int32_t expectedValue, expectedVelocity;
};

// GoogleTest finds this by argument lookup; without it a failure would dump the struct's raw
// bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class ReboundStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ReboundStepTest, MovesMirrorsAtTheEdgesAndSometimesRedrawsTheVelocity) {
    const StepCase& c = GetParam();
    ScriptedDraws draws;
    for (const float u : c.draws) {
        draws.Push(u);
    }
    std::int32_t value = c.value;
    std::int32_t velocity = c.velocity;
    // The re-draw range is fixed here, so table rows must build their second draw with
    // UniformFor(-10, 10, ...).
    ReboundStep(value, velocity, c.low, c.high, c.chance, -10, 10);
    EXPECT_EQ(value, c.expectedValue);
    EXPECT_EQ(velocity, c.expectedVelocity);
    EXPECT_EQ(draws.Unused(), 0u) << "every scripted draw is taken";
    EXPECT_EQ(draws.Overruns(), 0) << "and no more";
}

constexpr float kRoll50 = 0.5f;  // no re-draw at the program's chances
const float kRoll2 = 0.02f;      // 2.0000000298 rounds to 2
// Just under 3 after scaling, which rounds to 3: the lowest roll that misses a chance of 2.
const float kRoll3 = 0.03f;

// A step past an edge ends at the start minus the old velocity: 250 + 10 = 260 exceeds 255, so
// velocity becomes -10 and 260 - 20 = 240. For kMin, negation saturates to kMax, and -2^31 + 2 *
// (2^31 - 1) gives kMax - 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReboundStepTest,
    ::testing::Values(
        StepCase{"AboveHigh", 250, 10, 0, 255, 5, {kRoll50}, 240, -10},
        StepCase{"BelowLow", 5, -8, 0, 255, 5, {kRoll50}, 13, 8},
        StepCase{"LandsOnHighInsideTheRange", 245, 10, 0, 255, 5, {kRoll50}, 255, 10},
        StepCase{"LandsOnLowInsideTheRange", 8, -8, 0, 255, 5, {kRoll50}, 0, -8},
        StepCase{"ZeroVelocityStays", 17, 0, 0, 255, 5, {kRoll50}, 17, 0},
        StepCase{"ZeroVelocityOutsideStays", 300, 0, 0, 255, 5, {kRoll50}, 300, 0},
        // Mirrored once and not tested again: the value may stay outside.
        StepCase{"NarrowRangeLeavesItOutside", 5, 10, 0, 8, 2, {kRoll50}, -5, -10},
        StepCase{"NarrowRangeComesBack", -5, -10, 0, 8, 2, {kRoll50}, 5, 10},
        StepCase{
            "RollAtChanceRedraws", 100, 3, 0, 413, 2, {kRoll2, UniformFor(-10, 10, -7)}, 103, -7},
        StepCase{"RollAboveChanceKeeps", 100, 3, 0, 413, 2, {kRoll3}, 103, 3},
        StepCase{"RedrawAfterRebound", 410, 5, 0, 413, 2, {0.0f, UniformFor(-10, 10, 0)}, 405, 0},
        StepCase{"ChanceZeroMakesNoDraw", 100, 3, 0, 413, 0, {}, 103, 3},
        StepCase{"ChanceHundredAlwaysRedraws",
                 1,
                 1,
                 0,
                 9,
                 100,
                 {testing::kTopDraw, UniformFor(-10, 10, 10)},
                 2,
                 10},
        // Near the 32-bit limits the sums saturate rather than overflow.
        StepCase{"OverflowingTheTop", kMax - 1, 10, 0, kMax, 0, {}, kMax - 11, -10},
        StepCase{"OverflowingTheBottom", kMin + 1, -10, kMin, 0, 0, {}, kMin + 11, 10},
        StepCase{"MostNegativeVelocity", 0, kMin, 0, 10, 0, {}, kMax - 1, kMax},
        StepCase{"HugeStepPastBothEnds", kMax, kMax, kMin, kMax, 0, {}, 0, -kMax}),
    [](const ::testing::TestParamInfo<StepCase>& param) { return std::string(param.param.name); });

TEST(ReboundStep, DrawsItsNewVelocityFromTheGivenRange) {
    // Two pairs of roll and velocity draw; a roll of 0 is always within the chance of 5.
    ScriptedDraws draws{0.0f, testing::kTopDraw, 0.0f, 0.0f};
    std::int32_t value = 100;
    std::int32_t velocity = 0;
    ReboundStep(value, velocity, 0, 255, 5, -15, 15);
    EXPECT_EQ(velocity, 15);
    ReboundStep(value, velocity, 0, 255, 5, -15, 15);
    EXPECT_EQ(velocity, -15);
    // The first step moved by 0 and the second by 15, because a new velocity applies only from the
    // next step.
    EXPECT_EQ(value, 115);
}

}  // namespace
}  // namespace driftdots
