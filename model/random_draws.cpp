#include "random_draws.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace driftdots {
namespace {

Generator processGenerator;
UniformSource* installedSource = nullptr;
TimeOfDayClock* installedClock = nullptr;

std::uint64_t SystemTimeOfDay() noexcept {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count());
}

}  // namespace

float NextUniform() noexcept {
    if (installedSource != nullptr) [[unlikely]] {
        return installedSource->NextUniform();
    }
    return processGenerator.NextUniform();
}

void ReseedFromClock() noexcept {
    const std::uint64_t reading =
        installedClock != nullptr ? installedClock->Read() : SystemTimeOfDay();
    if (installedSource != nullptr) {
        installedSource->Reseed(reading);
    } else {
        processGenerator.Reseed(reading);
    }
}

std::int32_t RoundHalfEven(double x) noexcept {
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(x)) {
        return 0;
    }
    // Clamping first keeps floor + 0.5 exact; floor and comparisons do not
    // depend on the rounding mode.
    if (x <= kMin) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (x >= kMax) {
        return std::numeric_limits<std::int32_t>::max();
    }
    double rounded = std::floor(x);
    const double half = rounded + 0.5;
    if (x > half || (x == half && std::fmod(rounded, 2.0) != 0.0)) {
        rounded += 1.0;
    }
    return static_cast<std::int32_t>(rounded);
}

std::int32_t RandomBetween(std::int32_t a, std::int32_t b) noexcept {
    const auto d = static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a);
    const double u = NextUniform();
    return RoundHalfEven(u * static_cast<double>(d) + static_cast<double>(a));
}

Generator& ProcessGenerator() noexcept {
    return processGenerator;
}

void InstallUniformSource(UniformSource* source) noexcept {
    installedSource = source;
}

void InstallClock(TimeOfDayClock* clock) noexcept {
    installedClock = clock;
}

}  // namespace driftdots
