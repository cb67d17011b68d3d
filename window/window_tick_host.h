// Binds the tick's TickHost operations to Form1's canvas, timer and check box.
#pragma once

#include <QCheckBox>
#include <QTimer>

#include "canvas.h"
#include "tick_host.h"

namespace driftdots {

class WindowTickHost final : public TickHost {
  public:
    WindowTickHost(Canvas& canvas, QTimer& timer, const QCheckBox& tails)
        : canvas_(canvas), timer_(timer), tails_(tails) {}

    void SetTickInterval(std::int32_t ms) override {
        // Qt restarts an active timer whenever its interval is set, which on
        // Windows costs two calls into the system on every tick; the
        // interval is ms either way.
        if (timer_.interval() != ms) {
            timer_.setInterval(ms);
        }
    }
    bool TailsOn() const override { return tails_.checkState() != Qt::Unchecked; }
    void ClearCanvas() override { canvas_.Clear(); }
    float CanvasWidth() const override { return canvas_.DrawableWidth(); }
    float CanvasHeight() const override { return canvas_.DrawableHeight(); }
    void PlotDot(float x, float y, std::int32_t red, std::int32_t green,
                 std::int32_t blue) override {
        canvas_.PlotDot(x, y, red, green, blue);
    }
    void RefreshCanvas() override { canvas_.Refresh(); }
    void PumpEvents() override;

  private:
    Canvas& canvas_;
    QTimer& timer_;
    const QCheckBox& tails_;
};

}  // namespace driftdots
