// A TickHost that records every call, for checking what a tick does and in
// what order. Behaviour can be hooked into PumpEvents and PlotDot.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tick_host.h"

namespace driftdots::testing {

struct Plot {
    float x, y;
    std::int32_t red, green, blue;
    friend bool operator==(const Plot&, const Plot&) = default;
};

class RecordingHost : public TickHost {
  public:
    float width = 413.0f;
    float height = 221.0f;
    bool tails = false;
    std::function<void()> onPump;
    std::function<void()> onPlot;

    // Reads are recorded too, so the const operations write here.
    mutable std::vector<std::string> calls;
    std::vector<Plot> plots;
    std::vector<std::int32_t> intervals;

    void SetTickInterval(std::int32_t ms) override {
        calls.push_back("SetTickInterval");
        intervals.push_back(ms);
    }
    bool TailsOn() const override {
        calls.push_back("TailsOn");
        return tails;
    }
    void ClearCanvas() override { calls.push_back("ClearCanvas"); }
    float CanvasWidth() const override {
        calls.push_back("CanvasWidth");
        return width;
    }
    float CanvasHeight() const override {
        calls.push_back("CanvasHeight");
        return height;
    }
    void PlotDot(float x, float y, std::int32_t red, std::int32_t green,
                 std::int32_t blue) override {
        calls.push_back("PlotDot");
        plots.push_back({x, y, red, green, blue});
        if (onPlot) {
            onPlot();
        }
    }
    void RefreshCanvas() override { calls.push_back("RefreshCanvas"); }
    void PumpEvents() override {
        calls.push_back("PumpEvents");
        if (onPump) {
            onPump();
        }
    }
};

}  // namespace driftdots::testing
