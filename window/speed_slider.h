// HScroll1: a horizontal scroll bar used as the speed slider. It takes the
// keyboard focus, keeps its arrow buttons on every platform, and reports a
// value only when a change is complete: never while the thumb is dragged.
#pragma once

#include <QScrollBar>

namespace driftdots {

class SpeedSlider : public QScrollBar {
    Q_OBJECT

  public:
    explicit SpeedSlider(QWidget* parent = nullptr);

  protected:
    // Arrows and Page keys go the way the bar is drawn: right, down and Page
    // Down towards the maximum, whatever the style's default.
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace driftdots
