/*
 * Keeps the process-wide generator and two replaceable hooks, a draw source and a clock. A reseed
 * takes one clock reading and gives it to the installed source, or to the generator if there is
 * none.
 */
#include "random_draws.h"

#include <chrono>

namespace driftdots {

namespace detail {
Generator processGenerator;
UniformSource* installedSource = nullptr;
}  // namespace detail

namespace {

// While null, reseeds read the system clock.
TimeOfDayClock* installedClock = nullptr;

std::uint64_t SystemTimeOfDay() noexcept {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count());
}

}  // namespace

void ReseedFromClock() noexcept {
    const std::uint64_t reading =
        installedClock != nullptr ? installedClock->Read() : SystemTimeOfDay();
    if (detail::installedSource != nullptr) {
        detail::installedSource->Reseed(reading);
    } else {
        detail::processGenerator.Reseed(reading);
    }
}

Generator& ProcessGenerator() noexcept {
    return detail::processGenerator;
}

// Only the pointer is kept, so the source must outlive its installation; null sends reseeds back
// to the process generator.
void InstallUniformSource(UniformSource* source) noexcept {
    detail::installedSource = source;
}

void InstallClock(TimeOfDayClock* clock) noexcept {
    installedClock = clock;
}

}  // namespace driftdots
