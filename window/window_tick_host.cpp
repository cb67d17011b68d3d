/*
 * Runs pending Qt events, user input included, before the tick continues.
 */
#include "window_tick_host.h"

#include <QCoreApplication>

namespace driftdots {

void WindowTickHost::PumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace driftdots
