#include "random_draws.h"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "testing/scripted_draws.h"

namespace driftdots {
namespace {

using testing::FixedClock;
using testing::kTopDraw;
using testing::ScriptedDraws;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct RoundCase {
    double x;
    std::int32_t expected;
};

void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.x << " -> " << c.expected;
}

const RoundCase kRoundCases[] = {
    {2.5, 2},
    {3.5, 4},
    {-9.5, -10},
    {254.5, 254},
    {0.5, 0},
    {1.5, 2},
    {-0.5, 0},
    {-1.5, -2},
    {0.49999999999999994, 0},
    {2.5000000000000004, 3},
    {-2.4999999999999996, -2},
    {412.49999999, 412},
    {7.0, 7},
    {-0.0, 0},
    {413.0, 413},
    {-2147483647.0, -2147483647},
    {-2147483648.0, kMin},
    {2147483647.0, kMax},
    {2147483646.5, 2147483646},
    {2147483646.6, kMax},
    {2147483647.5, kMax},
    {-2147483647.5, kMin},
    {-2147483648.5, kMin},
    {1e300, kMax},
    {-1e300, kMin},
    {kInf, kMax},
    {-kInf, kMin},
    {std::numeric_limits<double>::quiet_NaN(), 0},
};

// Each case is checked under every rounding mode: a conversion that leaned on
// the current mode (nearbyint, lrint) would pass only under the default one.
class RoundHalfEvenTest : public ::testing::TestWithParam<std::tuple<int, RoundCase>> {};

TEST_P(RoundHalfEvenTest, RoundsToNearestWithTiesToEvenInEveryRoundingMode) {
    const auto [mode, c] = GetParam();
    const int saved = std::fegetround();
    ASSERT_EQ(std::fesetround(mode), 0);
    const std::int32_t got = RoundHalfEven(c.x);
    std::fesetround(saved);
    EXPECT_EQ(got, c.expected) << "x = " << c.x;
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundHalfEvenTest,
                         ::testing::Combine(::testing::Values(FE_TONEAREST, FE_UPWARD, FE_DOWNWARD,
                                                              FE_TOWARDZERO),
                                            ::testing::ValuesIn(kRoundCases)));

struct BetweenCase {
    std::int32_t a, b;
    float u;
    std::int32_t expected;
};

class RandomBetweenTest : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(RandomBetweenTest, ScalesOneDrawOntoTheRangeAndRoundsIt) {
    const BetweenCase c = GetParam();
    ScriptedDraws draws{c.u};
    EXPECT_EQ(RandomBetween(c.a, c.b), c.expected);
    EXPECT_EQ(draws.Draws(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomBetweenTest,
    ::testing::Values(BetweenCase{7, 7, 0.3f, 7},  // still one draw
                      BetweenCase{0, 0, kTopDraw, 0}, BetweenCase{-10, 10, 0.0f, -10},
                      BetweenCase{-10, 10, kTopDraw, 10}, BetweenCase{0, 255, kTopDraw, 255},
                      BetweenCase{0, 413, kTopDraw, 413},
                      // 0.25 * 2 - 1 = -0.5 exactly: the tie goes to 0, not -1.
                      BetweenCase{-1, 1, 0.25f, 0}, BetweenCase{-15, 15, 0.5f, 0},
                      // b - a overflows 32 bits here; the draw still stays in a..b.
                      BetweenCase{kMin, kMax, 0.0f, kMin},
                      BetweenCase{kMin, kMax, kTopDraw, 2147483391},
                      BetweenCase{kMax, kMin, 0.0f, kMax},
                      BetweenCase{kMax, kMin, kTopDraw, -2147483392},
                      // u * (b - a) rounds to 2^31 + 255.5 before a is added,
                      // and the tie goes to 256. Fused into one multiply-add,
                      // as compilers for arm64 may do, it would come out 255.
                      BetweenCase{kMin, kMax, 0.5f + 0x1p-24f, 256}));

// Over many draws of the real generator each end of -10..10 comes up half as
// often as an inner value, and nothing falls outside.
TEST(RandomBetweenDistribution, EndsComeUpHalfAsOftenAsInnerValues) {
    ProcessGenerator() = Generator(20261222);
    constexpr int kDraws = 840000;
    std::array<int, 21> counts{};
    for (int n = 0; n < kDraws; ++n) {
        const std::int32_t v = RandomBetween(-10, 10);
        ASSERT_GE(v, -10);
        ASSERT_LE(v, 10);
        ++counts[static_cast<std::size_t>(v + 10)];
    }
    // Five standard deviations of a binomial count.
    const auto expectWithin = [](int count, double p, const char* what) {
        const double mean = kDraws * p;
        const double sigma = std::sqrt(kDraws * p * (1 - p));
        EXPECT_NEAR(count, mean, 5 * sigma) << what;
    };
    expectWithin(counts.front(), 1.0 / 40, "-10");
    expectWithin(counts.back(), 1.0 / 40, "10");
    for (std::size_t i = 1; i < 20; ++i) {
        expectWithin(counts[i], 1.0 / 20, "inner value");
    }
}

// The roll skips the rounding for speed; it must agree with rounding the roll
// for every float draw near each threshold, ties included.
TEST(RollAtMost, FloatRollAgreesWithTheRoundedRollForEveryDrawAndChance) {
    for (int chance = 0; chance <= 255; ++chance) {
        const auto c = static_cast<std::uint8_t>(chance);
        // Every float from just below to just above the threshold's tie.
        const float tie = static_cast<float>((chance + 0.5) / 100.0);
        float u = std::nextafter(tie, 0.0f);
        for (int k = 0; k < 6; ++k) {
            u = std::nextafter(u, 0.0f);
        }
        for (int k = 0; k < 14 && u < 1.0f; ++k, u = std::nextafter(u, 1.0f)) {
            const bool rounded = RoundHalfEven(static_cast<double>(u) * 100.0) <= chance;
            ASSERT_EQ(detail::UniformRollAtMost(u, c), rounded)
                << "u = " << u << ", chance " << chance;
        }
    }
    for (const float u : {0.0f, 0.025f, 0.055f, 0.5f, kTopDraw}) {
        for (const int chance : {0, 2, 5, 99, 100}) {
            EXPECT_EQ(detail::UniformRollAtMost(u, static_cast<std::uint8_t>(chance)),
                      RoundHalfEven(static_cast<double>(u) * 100.0) <= chance);
        }
    }
}

// The generator's roll compares bits with a bound instead: at the bound's
// edge it must split the draws exactly where the float roll does, whatever
// the low bits that the float leaves out.
TEST(RollAtMost, BitsBoundSplitsTheDrawsWhereTheFloatRollDoes) {
    constexpr std::uint64_t kLowBits = (std::uint64_t{1} << 40) - 1;
    for (int chance = 0; chance < 100; ++chance) {
        const auto c = static_cast<std::uint8_t>(chance);
        const std::uint64_t edge = detail::RollBound(c) >> 40;
        for (std::uint64_t k = edge - 3; k <= edge + 2; ++k) {
            const float u = static_cast<float>(k) * 0x1p-24f;
            const bool expected = detail::UniformRollAtMost(u, c);
            for (const std::uint64_t low : {std::uint64_t{0}, kLowBits}) {
                ASSERT_EQ((k << 40 | low) < detail::RollBound(c), expected)
                    << "k = " << k << ", chance " << chance;
            }
        }
    }
}

TEST(RollAtMost, OnTheProcessGeneratorRollsAsItsOwnUniformDraws) {
    ProcessGenerator() = Generator(20261222);
    Generator twin = ProcessGenerator();
    constexpr std::array<std::uint8_t, 6> kChances{2, 5, 50, 99, 100, 255};
    int in = 0;
    for (std::size_t n = 0; n < 200000; ++n) {
        const std::uint8_t chance = kChances[n % kChances.size()];
        const bool rolled = RollAtMost(chance);
        ASSERT_EQ(rolled, detail::UniformRollAtMost(twin.NextUniform(), chance)) << "draw " << n;
        in += rolled ? 1 : 0;
    }
    EXPECT_TRUE(ProcessGenerator() == twin);
    // Roughly 2.5 %, 5.5 %, 50.5 %, 99.5 % and twice 100 % of a sixth each.
    EXPECT_NEAR(in / 200000.0, (0.025 + 0.055 + 0.505 + 0.995 + 2.0) / 6, 0.005);
}

TEST(NextUniform, StaysInsideTheHalfOpenUnitInterval) {
    Generator g(1);
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int n = 0; n < 1 << 22; ++n) {
        const float u = g.NextUniform();
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LT(highest, 1.0f);
    EXPECT_LT(lowest, 1e-5f);
    EXPECT_GT(highest, 1.0f - 1e-5f);
}

TEST(NextUniform, FollowsTheProcessGeneratorsFixedState) {
    ProcessGenerator() = Generator(99);
    Generator expected(99);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(NextUniform(), expected.NextUniform());
    }
}

std::vector<float> FiveDraws(Generator& g) {
    std::vector<float> us;
    for (int n = 0; n < 5; ++n) {
        us.push_back(g.NextUniform());
    }
    return us;
}

// Start-up adds several dots within one clock reading; if a reseed with the
// same reading restored the same state, those dots would all be identical.
TEST(ReseedFromClock, SameReadingTwiceStillGivesNewDraws) {
    FixedClock clock(1234567);
    ProcessGenerator() = Generator(7);
    ReseedFromClock();
    const Generator afterFirst = ProcessGenerator();
    Generator g = afterFirst;
    const std::vector<float> first = FiveDraws(g);

    ReseedFromClock();
    EXPECT_FALSE(ProcessGenerator() == afterFirst);
    g = ProcessGenerator();
    EXPECT_NE(FiveDraws(g), first);
}

TEST(ReseedFromClock, BackToBackReseedsNeverRepeatAState) {
    Generator g(3);
    std::vector<Generator> seen{g};
    for (int n = 0; n < 1000; ++n) {
        g.Reseed(42);
        for (const Generator& earlier : seen) {
            ASSERT_FALSE(g == earlier) << "after reseed " << n;
        }
        seen.push_back(g);
    }
}

TEST(ReseedFromClock, MakesNoDrawAndPassesTheClockReading) {
    FixedClock clock(86399999);
    ScriptedDraws draws;
    ReseedFromClock();
    EXPECT_EQ(draws.Draws(), 0);
    EXPECT_EQ(draws.Log(), "r");
    EXPECT_EQ(draws.Readings(), std::vector<std::uint64_t>{86399999});
}

TEST(ReseedFromClock, DifferentReadingsGiveDifferentStreams) {
    Generator a(5);
    Generator b(5);
    a.Reseed(1000);
    b.Reseed(1001);
    EXPECT_NE(FiveDraws(a), FiveDraws(b));
}

}  // namespace
}  // namespace driftdots
