// The desktop's platform theme settled before a test reads its font or
// palette. qt6ct applies its settings once the event loop first runs; a
// test's first row that set a font of its own before then had it replaced by
// the desktop's, on a busy machine.
#pragma once

#include <QCoreApplication>

namespace driftdots::testing {

inline void SettleTheme() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace driftdots::testing
