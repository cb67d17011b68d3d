// A canvas of a fixed size that notes when its size is read.
#pragma once

#include <string>

#include "random_draws.h"
#include "tick_host.h"

namespace driftdots::testing {

class FixedCanvas : public CanvasSize {
  public:
    FixedCanvas(float width, float height) : width_(width), height_(height) {}

    float CanvasWidth() const override {
        reads_ += 'w';
        return width_;
    }
    float CanvasHeight() const override {
        reads_ += 'h';
        return height_;
    }
    // 'w' and 'h' per read, in order.
    const std::string& Reads() const { return reads_; }

  private:
    float width_;
    float height_;
    mutable std::string reads_;
};

}  // namespace driftdots::testing
