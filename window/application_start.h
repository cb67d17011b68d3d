// Starting the application. Where Qt cannot open a window system (no
// display, or an unknown or unusable platform plugin), it aborts, and crash
// reporters collect that as a crash; here its own lines are followed by one
// that says why, and the program ends with exit status 1.
#pragma once

#include <QApplication>

#include <memory>

namespace driftdots {

// Constructs the application, which takes Qt's own options out of argv.
std::unique_ptr<QApplication> StartApplication(int& argc, char** argv);

}  // namespace driftdots
