#include "program_message.h"

#include <QtGlobal>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "app_identity.h"

namespace driftdots {
namespace {

#ifdef Q_OS_WIN
// A handle the C library can write to: redirected to a file or pipe, or a
// console. A GUI program started from Explorer has none.
bool IsUsable(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Borrows the console of the shell that started the program, if any. The
// standard streams were set up without it at start-up, so they are opened on
// it anew.
bool AttachToParentConsole() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        return false;
    }
    return std::freopen("CONOUT$", "w", stdout) != nullptr &&
           std::freopen("CONOUT$", "w", stderr) != nullptr;
}
#endif

}  // namespace

void ShowProgramMessage(const QString& text, MessageKind kind) {
    std::FILE* stream = kind == MessageKind::Information ? stdout : stderr;
#ifdef Q_OS_WIN
    const DWORD which = kind == MessageKind::Information ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
    if (!IsUsable(which) && !AttachToParentConsole()) {
        const QString title = QString::fromLatin1(kApplicationName);
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.utf16()),
                    reinterpret_cast<const wchar_t*>(title.utf16()),
                    MB_OK | MB_SETFOREGROUND |
                        (kind == MessageKind::Information ? MB_ICONINFORMATION : MB_ICONERROR));
        return;
    }
#endif
    std::fputs(qPrintable(text), stream);
    std::fflush(stream);
}

}  // namespace driftdots
