#include "application_start.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app_identity.h"

namespace driftdots {
namespace {

// Where X11 and Wayland are the window systems, Qt's default platform needs
// a display from one of them.
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
constexpr bool kDefaultPlatformNeedsDisplay = true;
#else
constexpr bool kDefaultPlatformNeedsDisplay = false;
#endif

// What Qt goes by when it opens its platform: -platform and -display (with
// one dash or two, the last one counting) before QT_QPA_PLATFORM, DISPLAY and
// WAYLAND_DISPLAY.
struct PlatformRequest {
    QByteArray platform;  // empty: Qt's default
    bool displayNamed = false;
};

PlatformRequest ReadPlatformRequest(int argc, char** argv) {
    PlatformRequest request{
        qgetenv("QT_QPA_PLATFORM"),
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")};
    for (int i = 1; i + 1 < argc; ++i) {
        const char* option = std::strncmp(argv[i], "--", 2) == 0 ? argv[i] + 1 : argv[i];
        if (std::strcmp(option, "-platform") == 0) {
            request.platform = argv[++i];
        } else if (std::strcmp(option, "-display") == 0) {
            request.displayNamed = true;
            ++i;
        }
    }
    return request;
}

QByteArray FailureLine(const PlatformRequest& request) {
    // A list such as "wayland;xcb" is tried in order; options follow a colon.
    const QByteArray first = request.platform.split(';').constFirst().split(':').constFirst();
    const bool needsDisplay = request.platform.isEmpty()
                                  ? kDefaultPlatformNeedsDisplay
                                  : first == "xcb" || first.startsWith("wayland");
    QByteArray reason;
    if (needsDisplay && !request.displayNamed) {
        reason = "no display (set DISPLAY or WAYLAND_DISPLAY)";
    } else if (!request.platform.isEmpty()) {
        reason = "the Qt platform \"" + request.platform + "\" is unknown or cannot start";
    } else {
        reason = "the window system cannot be reached";
    }
    return QByteArray(kApplicationName) + ": cannot open a window: " + reason + '\n';
}

// A message handler gets nothing of ours but the message, so what it needs
// waits here, for the time QApplication is being constructed.
QtMessageHandler qtHandler = nullptr;
QByteArray failureLine;

void WhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    qtHandler(type, context, message);
    if (type == QtFatalMsg) {
        // While QApplication is built, a fatal message means it could open
        // no platform. Qt aborts once this handler returns, so it does not
        // return: _Exit ends the program with status 1 at once, where exit()
        // would run the destructors of statics that the half-built
        // application still uses.
        std::fputs(failureLine.constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
}

}  // namespace

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv) {
    failureLine = FailureLine(ReadPlatformRequest(argc, argv));
    qtHandler = qInstallMessageHandler(WhileStarting);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(qtHandler);
    return application;
}

}  // namespace driftdots
