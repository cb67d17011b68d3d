#include <QApplication>

#include "app_icon.h"
#include "app_identity.h"
#include "application_start.h"
#include "command_line.h"
#include "form1.h"

int main(int argc, char* argv[]) {
    // Set before the application starts, so the window system meets the
    // window under the desktop entry's name from the first frame.
    QApplication::setApplicationName(QString::fromLatin1(driftdots::kApplicationName));
    QApplication::setApplicationVersion(QString::fromLatin1(driftdots::kApplicationVersion));
    QApplication::setDesktopFileName(QString::fromLatin1(driftdots::kApplicationId));
    driftdots::CommandLine commandLine;
    if (const std::optional<int> status = commandLine.AnswerHelpOrVersion(argc, argv)) {
        return *status;
    }
    const std::unique_ptr<QApplication> app = driftdots::StartApplication(argc, argv);
    if (const std::optional<int> status = commandLine.RejectTheRest(QApplication::arguments())) {
        return *status;
    }
    QApplication::setWindowIcon(driftdots::ApplicationIcon());
    driftdots::Form1 form;
    form.show();
    return QApplication::exec();
}
