// The whole animation state: ten parallel columns of 32-bit integers, one
// element per dot, indexed 1..DotCount, grown and shrunk one dot at a time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tick_host.h"

namespace driftdots {

// One column of the table; element i belongs to dot i, from 1.
class DotColumn {
  public:
    std::int32_t& operator()(std::int32_t i) { return values_[Offset(i)]; }
    std::int32_t operator()(std::int32_t i) const { return values_[Offset(i)]; }

    std::int32_t Size() const { return static_cast<std::int32_t>(values_.size()); }

  private:
    friend class DotTable;
    static std::size_t Offset(std::int32_t i) { return static_cast<std::size_t>(i - 1); }

    std::vector<std::int32_t> values_;
};

class DotTable {
  public:
    // Declared, and always resized, in this order.
    DotColumn PosX, PosY, VelX, VelY, Red, Green, Blue, VelRed, VelGreen, VelBlue;

    std::int32_t DotCount() const { return dotCount_; }

    // The ten columns in declaration order, for work that treats them alike.
    std::array<DotColumn*, 10> Columns() {
        return {&PosX, &PosY, &VelX, &VelY, &Red, &Green, &Blue, &VelRed, &VelGreen, &VelBlue};
    }
    std::array<const DotColumn*, 10> Columns() const {
        return {&PosX, &PosY, &VelX, &VelY, &Red, &Green, &Blue, &VelRed, &VelGreen, &VelBlue};
    }

    // Sets DotCount and resizes every column to it, keeping what remains.
    void Resize(std::int32_t dotCount);

  private:
    std::int32_t dotCount_ = 0;
};

// The start-up population: 2, 3 or 4 dots, counted by the run's first draw.
void AddInitialDots(DotTable& table, const CanvasSize& canvas);

// Appends one dot with random position, velocity and colour, after a reseed.
void AddDot(DotTable& table, const CanvasSize& canvas);

// Drops the most recently added dot, unless it is the only one.
void RemoveDot(DotTable& table);

}  // namespace driftdots
