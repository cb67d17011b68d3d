#include "command_button.h"

#include <QKeyEvent>

namespace driftdots {

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // A held key repeats its press; like Space, it presses the button once.
    if (!event->isAutoRepeat()) {
        click();
    }
    event->accept();
}

}  // namespace driftdots
