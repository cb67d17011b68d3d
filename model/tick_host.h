// What the dot model needs of a window: a canvas and a timer, nothing more.
#pragma once

#include <cstdint>

namespace driftdots {

// The canvas's drawable size in pixels; all AddDot needs to place a dot.
class CanvasSize {
  public:
    virtual float CanvasWidth() const = 0;
    virtual float CanvasHeight() const = 0;

  protected:
    ~CanvasSize() = default;
};

// The canvas and control operations one animation tick uses. Coordinates are
// pixels from the top-left corner of the drawable area, y downwards.
class TickHost : public CanvasSize {
  public:
    virtual void SetTickInterval(std::int32_t ms) = 0;
    virtual bool TailsOn() const = 0;
    virtual void ClearCanvas() = 0;
    // A round dot 8 pixels across centred on (x, y), into the persistent picture.
    virtual void PlotDot(float x, float y, std::int32_t red, std::int32_t green,
                         std::int32_t blue) = 0;
    virtual void RefreshCanvas() = 0;
    // Handles the window events already waiting, then returns; the one place
    // where other handlers, a nested tick among them, may run during a tick.
    virtual void PumpEvents() = 0;

  protected:
    ~TickHost() = default;
};

}  // namespace driftdots
