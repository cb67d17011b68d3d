// Test doubles for the random source: scripted uniform values, a fixed clock,
// and a log of every draw and reseed in the order they happened.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "random_draws.h"

namespace driftdots::testing {

// The float u for which RandomBetween(a, b) gives value.
inline float UniformFor(std::int32_t a, std::int32_t b, std::int32_t value) {
    return static_cast<float>(static_cast<double>(value - a) / static_cast<double>(b - a));
}

// The largest float below 1: the top of every draw's range.
inline constexpr float kTopDraw = 0x1.fffffep-1f;

// A roll of 50 re-draws nothing in the program (its chances are 2 and 5).
inline constexpr float kNoRedraw = 0.5f;

// Installs itself for its lifetime; hands out the scripted values in order and
// then the fallback. Without a fallback, a draw past the script gives 0 and is
// counted in Overruns().
class ScriptedDraws final : public UniformSource {
  public:
    explicit ScriptedDraws(std::initializer_list<float> values = {}) : values_(values) {
        InstallUniformSource(this);
    }
    ~ScriptedDraws() override { InstallUniformSource(nullptr); }
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;

    void Push(float u) { values_.push_back(u); }
    void Push(std::initializer_list<float> us) { values_.insert(values_.end(), us); }
    // Values handed out once the script runs dry, without failing the test.
    void SetFallback(float u) { fallback_ = u; }

    float NextUniform() override {
        ++draws_;
        log_.push_back('d');
        if (values_.empty()) {
            if (!hasFallback()) {
                ++overruns_;
                return 0.0f;
            }
            return fallback_;
        }
        const float u = values_.front();
        values_.pop_front();
        return u;
    }
    void Reseed(std::uint64_t clockReading) override {
        log_.push_back('r');
        readings_.push_back(clockReading);
    }

    int Draws() const { return draws_; }
    int Overruns() const { return overruns_; }
    std::size_t Unused() const { return values_.size(); }
    // 'd' per draw and 'r' per reseed, in order.
    const std::string& Log() const { return log_; }
    const std::vector<std::uint64_t>& Readings() const { return readings_; }

  private:
    bool hasFallback() const { return fallback_ >= 0.0f; }

    std::deque<float> values_;
    float fallback_ = -1.0f;
    int draws_ = 0;
    int overruns_ = 0;
    std::string log_;
    std::vector<std::uint64_t> readings_;
};

// A clock stopped at one reading, installed for its lifetime.
class FixedClock final : public TimeOfDayClock {
  public:
    explicit FixedClock(std::uint64_t reading) : reading_(reading) { InstallClock(this); }
    ~FixedClock() override { InstallClock(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    std::uint64_t Read() override { return reading_; }

  private:
    std::uint64_t reading_;
};

}  // namespace driftdots::testing
