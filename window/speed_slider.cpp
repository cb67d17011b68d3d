/*
 * Prepares the bar for keyboard use and end-of-drag reporting, then maps navigation keys to the
 * slider actions that its arrows and track also use.
 */
#include "speed_slider.h"

#include <QKeyEvent>
#include <QStyleFactory>

namespace driftdots {

SpeedSlider::SpeedSlider(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
    // During a drag sliderPosition() moves, while value() and valueChanged wait for the release.
    setTracking(false);
#ifdef Q_OS_MACOS
    // The native style draws no arrow buttons; Fusion does.
    if (QStyle* withArrows = QStyleFactory::create(QStringLiteral("Fusion"))) {
        // setStyle() takes no ownership, so the bar as parent must free the style.
        withArrows->setParent(this);
        setStyle(withArrows);
    }
#endif
}

void SpeedSlider::keyPressEvent(QKeyEvent* event) {
    SliderAction action = SliderNoAction;
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            action = SliderSingleStepAdd;
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            action = SliderSingleStepSub;
            break;
        case Qt::Key_PageDown:
            action = SliderPageStepAdd;
            break;
        case Qt::Key_PageUp:
            action = SliderPageStepSub;
            break;
        case Qt::Key_Home:
            action = SliderToMinimum;
            break;
        case Qt::Key_End:
            action = SliderToMaximum;
            break;
        default:
            QScrollBar::keyPressEvent(event);
            return;
    }
    // Keeps the result within minimum and maximum, so a step at either end changes nothing.
    triggerAction(action);
    event->accept();
}

}  // namespace driftdots
