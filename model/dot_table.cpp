/*
 * Grows, fills and shrinks the table's ten columns in step. Each change of length goes through
 * Resize, and dots come and go only at the end, so earlier dots keep their index and values.
 */
#include "dot_table.h"

#include "random_draws.h"

namespace driftdots {

void DotTable::Resize(std::int32_t dotCount) {
    dotCount_ = dotCount;
    const auto size = static_cast<std::size_t>(dotCount);
    for (DotColumn* column : Columns()) {
        // New elements start at zero, until AddDot fills them.
        column->values_.resize(size);
    }
}

void AddInitialDots(DotTable& table, const CanvasSize& canvas) {
    // Halves go to the even neighbour: a draw of 0.25 gives 2.5 and so 2 dots, 0.75 gives 3.5 and
    // so 4.
    const std::int32_t count = RoundHalfEven(static_cast<double>(NextUniform()) * 2.0 + 2.0);
    for (std::int32_t n = 0; n < count; ++n) {
        AddDot(table, canvas);
    }
}

void AddDot(DotTable& table, const CanvasSize& canvas) {
    table.Resize(table.DotCount() + 1);
    ReseedFromClock();
    const std::int32_t i = table.DotCount();
    // The order of these draws is part of the behaviour: each colour is
    // followed at once by its own velocity.
    table.PosX(i) = RandomBetween(0, RoundHalfEven(canvas.CanvasWidth()));
    table.PosY(i) = RandomBetween(0, RoundHalfEven(canvas.CanvasHeight()));
    table.VelX(i) = RandomBetween(-10, 10);
    table.VelY(i) = RandomBetween(-10, 10);
    table.Red(i) = RandomBetween(0, 255);
    table.VelRed(i) = RandomBetween(-15, 15);
    table.Green(i) = RandomBetween(0, 255);
    table.VelGreen(i) = RandomBetween(-15, 15);
    table.Blue(i) = RandomBetween(0, 255);
    table.VelBlue(i) = RandomBetween(-15, 15);
}

void RemoveDot(DotTable& table) {
    // Also keeps an empty table from reaching a count of -1.
    if (table.DotCount() > 1) {
        table.Resize(table.DotCount() - 1);
    }
}

}  // namespace driftdots
