/*
 * Checks that dots are added, counted and removed with all ten columns in step, and that random
 * draws are used in a fixed order. Scripted draws supply chosen values and keep a log in which r
 * is a reseed and d a draw, so tests can compare both the resulting fields and the sequence that
 * led to them. Two tests fix the clock and seed the real generator instead, to cover a long run
 * and repeated reseeds at one reading.
 */
#include "dot_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "testing/fixed_canvas.h"
#include "testing/scripted_draws.h"

namespace driftdots {
namespace {

using testing::FixedCanvas;
using testing::kTopDraw;
using testing::ScriptedDraws;
using testing::UniformFor;

// The ten fields of dot i, in the order the table declares them.
std::array<std::int32_t, 10> Fields(const DotTable& t, std::int32_t i) {
    return {t.PosX(i),  t.PosY(i), t.VelX(i),   t.VelY(i),     t.Red(i),
            t.Green(i), t.Blue(i), t.VelRed(i), t.VelGreen(i), t.VelBlue(i)};
}

// DotCount is stored apart from the columns' own lengths, so a column that a resize missed would
// show up here.
void ExpectColumnsMatchCount(const DotTable& t) {
    for (const DotColumn* column : t.Columns()) {
        EXPECT_EQ(column->Size(), t.DotCount());
    }
}

// Draws that give a dot with every field different, in AddDot's draw order.
void PushDistinctDot(ScriptedDraws& draws) {
    // Each range has to match the one AddDot passes for that draw, or the uniform would map to
    // another value than the one named here.
    draws.Push({UniformFor(0, 413, 100), UniformFor(0, 221, 200), UniformFor(-10, 10, -3),
                UniformFor(-10, 10, 7), UniformFor(0, 255, 11), UniformFor(-15, 15, -12),
                UniformFor(0, 255, 13), UniformFor(-15, 15, 14), UniformFor(0, 255, 15),
                UniformFor(-15, 15, -15)});
}

class DotTableTest : public ::testing::Test {
  protected:
    FixedCanvas canvas{413.0f, 221.0f};
    DotTable table;
};

TEST_F(DotTableTest, AddDotGivesEachFieldItsOwnDrawAfterOneReseed) {
    ScriptedDraws draws;
    PushDistinctDot(draws);
    AddDot(table, canvas);

    ASSERT_EQ(table.DotCount(), 1);
    ExpectColumnsMatchCount(table);
    // Colours are each followed by their own velocity; a mix-up of the order
    // would swap, say, Green and VelRed here.
    EXPECT_EQ(Fields(table, 1),
              (std::array<std::int32_t, 10>{100, 200, -3, 7, 11, 13, 15, -12, 14, -15}));
    // The single reseed comes before all ten draws.
    EXPECT_EQ(draws.Log(), "rdddddddddd");
}

TEST_F(DotTableTest, AddDotReadsEachCanvasSizeJustBeforeItsPositionDraw) {
    ScriptedDraws draws;
    PushDistinctDot(draws);
    // The reads are logged on the canvas, draws on the source; interleave them
    // by noting how many draws each read saw.
    struct Probe : CanvasSize {
        const ScriptedDraws* draws;
        // Mutable because the size reads that add to it are const.
        mutable std::string seen;
        float CanvasWidth() const override {
            seen += "w" + std::to_string(draws->Draws());
            return 413.0f;
        }
        float CanvasHeight() const override {
            seen += "h" + std::to_string(draws->Draws());
            return 221.0f;
        }
    } probe;
    probe.draws = &draws;
    AddDot(table, probe);
    // The width is read before any draw, the height after the one draw that placed x.
    EXPECT_EQ(probe.seen, "w0h1");
}

// One uniform value, used for both position draws, and the position it should give on a canvas of
// this size.
struct PositionCase {
    float width, height, u;
    std::int32_t x, y;
};

class AddDotPositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(AddDotPositionTest, PlacesTheDotWithinTheRoundedCanvasBothEndsIncluded) {
    const PositionCase c = GetParam();
    FixedCanvas canvas(c.width, c.height);
    DotTable table;
    ScriptedDraws draws{c.u, c.u};
    // Serves the eight draws after the position, whose results don't matter here.
    draws.SetFallback(0.5f);
    AddDot(table, canvas);
    EXPECT_EQ(table.PosX(1), c.x);
    EXPECT_EQ(table.PosY(1), c.y);
}

// A draw of 0 gives the lower end and kTopDraw the upper one; a canvas of size 0 leaves 0 as the
// only position.
INSTANTIATE_TEST_SUITE_P(Cases, AddDotPositionTest,
                         ::testing::Values(PositionCase{413.0f, 221.0f, 0.0f, 0, 0},
                                           PositionCase{413.0f, 221.0f, kTopDraw, 413, 221},
                                           // 412.5 rounds to 412, 221.5 to 222.
                                           PositionCase{412.5f, 221.5f, kTopDraw, 412, 222},
                                           PositionCase{0.0f, 0.0f, kTopDraw, 0, 0}));

TEST_F(DotTableTest, AddThenRemoveLeavesEarlierDotsAsTheyWere) {
    ScriptedDraws draws;
    draws.SetFallback(0.3f);
    AddDot(table, canvas);
    // The first dot was made from the fallback alone, so the two snapshots come from different
    // draws.
    PushDistinctDot(draws);
    AddDot(table, canvas);
    const auto first = Fields(table, 1);
    const auto second = Fields(table, 2);

    // A third dot is added only to be removed, which must leave the two snapshots valid.
    AddDot(table, canvas);
    const int drawsBefore = draws.Draws();
    RemoveDot(table);

    ASSERT_EQ(table.DotCount(), 2);
    ExpectColumnsMatchCount(table);
    EXPECT_EQ(Fields(table, 1), first);
    EXPECT_EQ(Fields(table, 2), second);
    // Removing a dot uses no random draw, so it doesn't shift the values that later dots get.
    EXPECT_EQ(draws.Draws(), drawsBefore);
}

TEST_F(DotTableTest, RemoveDotNeverGoesBelowOneDot) {
    ScriptedDraws draws;
    draws.SetFallback(0.3f);
    AddDot(table, canvas);
    PushDistinctDot(draws);
    AddDot(table, canvas);
    const auto first = Fields(table, 1);
    const int drawsBefore = draws.Draws();

    // The first removal takes the table from two dots to one; the other two find a single dot and
    // change nothing.
    for (const std::int32_t expected : {1, 1, 1}) {
        RemoveDot(table);
        EXPECT_EQ(table.DotCount(), expected);
        ExpectColumnsMatchCount(table);
        EXPECT_EQ(Fields(table, 1), first);
    }
    EXPECT_EQ(draws.Draws(), drawsBefore);
}

// A million presses of "+" and then more than a million of "-": the columns
// keep in step with DotCount all the way, and the first dot comes out the
// way it went in.
TEST_F(DotTableTest, AMillionDotsAddedThenRemovedDownToOneLeaveTheFirstDot) {
    constexpr std::int32_t kMillion = 1'000'000;
    // Not the fixture's canvas, which would log two million reads.
    struct : CanvasSize {
        float CanvasWidth() const override { return 413.0f; }
        float CanvasHeight() const override { return 221.0f; }
    } plainCanvas;
    // AddDot reseeds from the clock each time, so both the generator's starting state and the
    // clock reading are fixed to make the run repeatable.
    ProcessGenerator() = Generator(1000003);
    const testing::FixedClock clock(1000003);
    AddDot(table, plainCanvas);
    const auto first = Fields(table, 1);
    for (std::int32_t n = 1; n < kMillion; ++n) {
        AddDot(table, plainCanvas);
    }
    ASSERT_EQ(table.DotCount(), kMillion);
    ExpectColumnsMatchCount(table);
    // Columns are indexed from 1, so the count itself is the last dot's index.
    const auto last = Fields(table, kMillion);
    EXPECT_TRUE(last[0] >= 0 && last[0] <= 413 && last[1] >= 0 && last[1] <= 221)
        << "the last dot is at (" << last[0] << ", " << last[1] << ")";

    // The first 999,999 removals bring the table down to one dot, and the remaining 11 must leave
    // it there.
    for (std::int32_t n = 0; n < kMillion + 10; ++n) {
        RemoveDot(table);
    }
    EXPECT_EQ(table.DotCount(), 1);
    ExpectColumnsMatchCount(table);
    EXPECT_EQ(Fields(table, 1), first);
}

// The floor of one dot stops removal but doesn't create a dot: an empty table stays at 0.
TEST_F(DotTableTest, RemoveDotOnAnEmptyTableDoesNothing) {
    ScriptedDraws draws;
    RemoveDot(table);
    EXPECT_EQ(table.DotCount(), 0);
    ExpectColumnsMatchCount(table);
    EXPECT_EQ(draws.Draws(), 0);
}

struct InitialCase {
    float u;
    std::int32_t dots;
};

class AddInitialDotsTest : public ::testing::TestWithParam<InitialCase> {};

// 2u + 2 lands on the halves 2.5 and 3.5 at u = 0.25 and 0.75, which round to
// 2 and 4; a round-half-up would give 3 and 4, half-down 2 and 3.
TEST_P(AddInitialDotsTest, TheFirstDrawCountsTheDotsAndEachDotTakesTenMore) {
    const InitialCase c = GetParam();
    FixedCanvas canvas(413.0f, 221.0f);
    DotTable table;
    // Only the count is scripted; the dots' own fields all come from the fallback.
    ScriptedDraws draws{c.u};
    draws.SetFallback(0.5f);
    AddInitialDots(table, canvas);

    EXPECT_EQ(table.DotCount(), c.dots);
    ExpectColumnsMatchCount(table);
    // One draw for the count, then a reseed and ten draws for each dot. With two dots that is 1 +
    // 2 * 10 = 21 draws and two reseeds.
    std::string expectedLog = "d";
    for (std::int32_t n = 0; n < c.dots; ++n) {
        expectedLog += "rdddddddddd";
    }
    EXPECT_EQ(draws.Log(), expectedLog);
}

// The values beside each half show that only exact halves go to the even side: 0.2500001 gives
// just over 2.5 and so 3, 0.7499999 just under 3.5 and so 3.
INSTANTIATE_TEST_SUITE_P(Cases, AddInitialDotsTest,
                         ::testing::Values(InitialCase{0.0f, 2}, InitialCase{0.25f, 2},
                                           InitialCase{0.2500001f, 3}, InitialCase{0.5f, 3},
                                           InitialCase{0.7499999f, 3}, InitialCase{0.75f, 4},
                                           InitialCase{kTopDraw, 4}));

TEST(AddInitialDots, GivesDotsThatDifferWithinOneClockReading) {
    testing::FixedClock clock(5);
    ProcessGenerator() = Generator(11);
    FixedCanvas canvas(413.0f, 221.0f);
    DotTable table;
    AddInitialDots(table, canvas);
    ASSERT_GE(table.DotCount(), 2);
    // Each dot is reseeded with the same reading. If a reseed discarded the generator's earlier
    // state, both dots would get the same ten draws and be equal.
    EXPECT_NE(Fields(table, 1), Fields(table, 2));
}

}  // namespace
}  // namespace driftdots
