// The program's one random source and the integer draws built on it.
//
// Every random choice goes through NextUniform, so the order of calls across
// the program decides what each caller gets. Tests replace the draws or the
// clock through the seam below; the product never installs either.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace driftdots {

// Counter-based generator: each draw hashes (key, counter) with SplitMix64's
// finaliser. The counter advances on every draw and every reseed, so no state
// ever recurs, however often a reseed meets the same clock reading.
class Generator {
  public:
    explicit Generator(std::uint64_t seed = 0x6a09e667f3bcc908ULL) noexcept : key_(seed) {}

    // One draw as 64 random bits; NextUniform is made of its top 24.
    std::uint64_t NextBits() noexcept {
        ++counter_;
        return Mix(key_ + counter_ * kGamma);
    }

    // u in [0, 1): 24 random bits scaled exactly, so 1.0f can never come out.
    float NextUniform() noexcept { return static_cast<float>(NextBits() >> 40) * 0x1p-24f; }

    void Reseed(std::uint64_t clockReading) noexcept {
        ++counter_;
        key_ = Mix(key_ ^ Mix(clockReading + counter_ * kGamma));
    }

    friend bool operator==(const Generator&, const Generator&) = default;

  private:
    static constexpr std::uint64_t kGamma = 0x9e3779b97f4a7c15ULL;

    static constexpr std::uint64_t Mix(std::uint64_t z) noexcept {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    std::uint64_t key_;
    std::uint64_t counter_ = 0;
};

// --- Seam for tests -------------------------------------------------------

// Stands in for the process generator: scripted draws, counted reseeds.
class UniformSource {
  public:
    virtual ~UniformSource() = default;
    virtual float NextUniform() = 0;
    virtual void Reseed(std::uint64_t clockReading) = 0;
};

// Where ReseedFromClock takes its reading from.
class TimeOfDayClock {
  public:
    virtual ~TimeOfDayClock() = default;
    virtual std::uint64_t Read() = 0;
};

// The process generator itself, to fix or inspect its state.
Generator& ProcessGenerator() noexcept;

// nullptr puts back the process generator or the system clock.
void InstallUniformSource(UniformSource* source) noexcept;
void InstallClock(TimeOfDayClock* clock) noexcept;

// --- The draws ------------------------------------------------------------
// Inline: a tick makes five or more draws per dot, so a call each would cost
// more than the draw itself.

namespace detail {
extern Generator processGenerator;
extern UniformSource* installedSource;
}  // namespace detail

// One draw from the process-wide source, 0 <= u < 1.
inline float NextUniform() noexcept {
    if (detail::installedSource != nullptr) [[unlikely]] {
        return detail::installedSource->NextUniform();
    }
    return detail::processGenerator.NextUniform();
}

namespace detail {
// Exactly RoundHalfEven(u * 100) <= chance, without the rounding: u * 100 is
// exact in double for a float u, so the comparison with chance + 0.5 decides,
// and a tie rounds down to chance only when chance is even.
inline bool UniformRollAtMost(float u, std::uint8_t chance) noexcept {
    const double x = static_cast<double>(u) * 100.0;
    const double edge = chance + 0.5;
    return (x < edge) | ((x == edge) & ((chance & 1) == 0));
}

// The same roll on the generator's bits, for chance below 100: with
// u = k * 2^-24, u * 100 < chance + 0.5 holds exactly when
// k * 200 < (2 * chance + 1) * 2^24, and a tie is in when chance is even.
// The bound counts the k that roll in and sits above the bits' low 40.
constexpr std::uint64_t RollBound(std::uint8_t chance) noexcept {
    const std::uint64_t scaled = (2 * std::uint64_t{chance} + 1) << 24;
    const std::uint64_t below = (scaled + 199) / 200;
    const bool tie = scaled % 200 == 0 && chance % 2 == 0;
    return (below + std::uint64_t{tie}) << 40;
}
}  // namespace detail

// One draw: whether the roll RoundHalfEven(u * 100), 0..100, is at most
// chance. The process generator's draw is compared as bits with a bound the
// compiler works out from chance: one integer test instead of four float
// steps, for a roll made five times per dot per tick.
inline bool RollAtMost(std::uint8_t chance) noexcept {
    if (detail::installedSource != nullptr) [[unlikely]] {
        return detail::UniformRollAtMost(detail::installedSource->NextUniform(), chance);
    }
    const std::uint64_t bits = detail::processGenerator.NextBits();
    return chance >= 100 || bits < detail::RollBound(chance);
}

// Mixes a time-of-day clock reading into the process-wide source; no draw.
void ReseedFromClock() noexcept;

// Nearest integer, halves to even, whatever the floating-point rounding mode:
// the truncating conversion and the comparisons below never round. NaN gives
// 0; values beyond the 32-bit range (infinities included) saturate to
// INT32_MIN or INT32_MAX.
inline std::int32_t RoundHalfEven(double x) noexcept {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // One test lets every ordinary value through; NaN fails it too.
    if (!(std::fabs(x) < kMax)) [[unlikely]] {
        if (x != x) {
            return 0;
        }
        if (x >= kMax) {
            return kMax;
        }
        if (x <= kMin) {
            return kMin;
        }
    }
    const auto truncated = static_cast<std::int64_t>(x);
    // Sizes and positions are mostly whole already.
    if (static_cast<double>(truncated) == x) {
        return static_cast<std::int32_t>(truncated);
    }
    // Bitwise rather than short-circuit logic: whether a draw rounds up is a
    // coin toss, and a branch on it would be mispredicted half the time.
    const std::int64_t floor = truncated - std::int64_t{x < static_cast<double>(truncated)};
    const double half = static_cast<double>(floor) + 0.5;
    const bool up = (x > half) | ((x == half) & ((floor & 1) != 0));
    return static_cast<std::int32_t>(floor + std::int64_t{up});
}

// RoundHalfEven(u * (b - a) + a) for one draw u, so a..b inclusive for a <= b,
// each end half as likely as an inner value. b - a is taken in 64 bits, so
// every pair of 32-bit arguments is defined and stays inside its range.
inline std::int32_t RandomBetween(std::int32_t a, std::int32_t b) noexcept {
    const auto d = static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a);
    const double u = NextUniform();
    return RoundHalfEven(u * static_cast<double>(d) + static_cast<double>(a));
}

}  // namespace driftdots
