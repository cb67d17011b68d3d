// CommandButton: a push button that Return and keypad Enter press, as Space
// does, whenever it has the focus. Qt leaves Enter to dialogs' default
// buttons, and this window is no dialog; Windows and GTK press the focused
// button with it.
#pragma once

#include <QPushButton>

namespace driftdots {

class CommandButton : public QPushButton {
    Q_OBJECT

  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace driftdots
