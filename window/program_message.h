// Text the program shows outside its window: the answers to --help and
// --version, and command-line errors. A Windows GUI program has no console of
// its own, so there it writes to the console it was started from, or to the
// handles it was given, and shows a message box when it has neither.
#pragma once

#include <QString>

namespace driftdots {

enum class MessageKind { Information, Error };

// Information goes to standard output, errors to standard error.
void ShowProgramMessage(const QString& text, MessageKind kind);

}  // namespace driftdots
