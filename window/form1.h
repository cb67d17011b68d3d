// Form1: the program's one window. It lays out the controls, owns the dot
// table and the tick's state, turns clicks, slider changes and timer ticks
// into operations of the dot model, and tells assistive technology what the
// controls are and what the animation is doing.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <array>

#include "animation_tick.h"
#include "announcer.h"
#include "canvas.h"
#include "command_button.h"
#include "fitted_caption.h"
#include "speed_slider.h"
#include "window_tick_host.h"

namespace driftdots {

class Form1 : public QWidget {
    Q_OBJECT

  public:
    explicit Form1(QWidget* parent = nullptr);

    // The controls, under the names the window was designed with. Form1
    // owns them through Qt's parent links.
    SpeedSlider* const HScroll1;
    Canvas* const Picture1;
    const std::array<FittedCaption<QLabel>*, 2> Label1;  // 0 "Fast", 1 "Slow"
    FittedCaption<CommandButton>* const cmdStartStop;
    FittedCaption<CommandButton>* const cmdAdd;
    FittedCaption<CommandButton>* const cmdRemove;
    FittedCaption<QCheckBox>* const Check1;
    QTimer* const Timer1;

    // Says what each press changed to a screen reader; shows nothing.
    Announcer* const Announcements;

    const AnimationState& State() const { return state_; }
    WindowTickHost& Host() { return host_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Rings the canvas or Tails while it has the focus.
    void paintEvent(QPaintEvent* event) override;
    // Repaints those rings as either gains or loses the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private slots:
    void StartUp();
    void StartStopClicked();
    void AddClicked();
    void RemoveClicked();
    void SpeedChanged(int value);
    void TimerTicked();

  private:
    // Called at start-up and after each press or toggle, never from a tick:
    // a screen reader hears of what the user changed, not of every move.
    void DescribeState();
    // The controls ringed from outside, in the window's margin: inside the
    // canvas's frame lies the picture, and Tails' caption may fill its box
    // from top to bottom.
    std::array<QWidget*, 2> RingedFromOutside() const;
    static QRect RingAround(const QWidget& control);

    AnimationState state_;
    WindowTickHost host_;
};

}  // namespace driftdots
