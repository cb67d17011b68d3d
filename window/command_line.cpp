#include "command_line.h"

#include "app_identity.h"
#include "program_message.h"

namespace driftdots {

CommandLine::CommandLine()
    : help_({QStringLiteral("h"), QStringLiteral("help")},
            QStringLiteral("Show this help and exit.")),
      version_({QStringLiteral("v"), QStringLiteral("version")},
               QStringLiteral("Show the version and exit.")) {
    // Qt's options are words after a single dash: in the default mode
    // "-platformtheme" would read as -p -l -a ... and hold an -h.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.addOption(help_);
    parser_.addOption(version_);
}

std::optional<int> CommandLine::AnswerHelpOrVersion(int argc, const char* const* argv) {
    QStringList raw;
    for (int i = 0; i < argc; ++i) {
        raw << QString::fromLocal8Bit(argv[i]);
    }
    // Qt takes its own options out of the arguments only while QApplication
    // is constructed, and that needs a display. So the raw arguments are read
    // here for --help and --version alone, Qt's options among them failing
    // the parse as unknown ones; the strict check comes once QApplication has
    // taken them out. Declaring Qt's options to the parser instead would copy
    // a list that differs between platforms and Qt versions.
    parser_.parse(raw);
    if (parser_.isSet(help_)) {
        ShowProgramMessage(HelpText(), MessageKind::Information);
        return 0;
    }
    if (parser_.isSet(version_)) {
        ShowProgramMessage(QStringLiteral("%1 %2\n").arg(QString::fromLatin1(kApplicationName),
                                                         QString::fromLatin1(kApplicationVersion)),
                           MessageKind::Information);
        return 0;
    }
    return std::nullopt;
}

std::optional<int> CommandLine::RejectTheRest(const QStringList& arguments) {
    QString error;
    if (!parser_.parse(arguments)) {
        error = parser_.errorText();
    } else if (!parser_.positionalArguments().isEmpty()) {
        error = QStringLiteral("Unexpected argument '%1'.").arg(parser_.positionalArguments()[0]);
    } else {
        return std::nullopt;
    }
    const QString program = QString::fromLatin1(kApplicationName);
    ShowProgramMessage(
        QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, error),
        MessageKind::Error);
    return 2;
}

QString CommandLine::HelpText() const {
    const QString program = QString::fromLatin1(kApplicationName);
    QString text = QStringLiteral(
                       "Usage: %1 [Qt options]\n"
                       "       %1 --help | --version\n"
                       "%2.\n\n"
                       "Options:\n")
                       .arg(program, QString::fromLatin1(kApplicationSummary));
    for (const QCommandLineOption* option : {&help_, &version_}) {
        QStringList names;
        for (const QString& name : option->names()) {
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        }
        // Left-aligned in a column as wide as "-v, --version".
        text += QStringLiteral("  %1  %2\n")
                    .arg(names.join(QStringLiteral(", ")), -13)
                    .arg(option->description());
    }
    text += QStringLiteral(
                "\n%1 has no other options of its own. It takes the options every Qt\n"
                "application takes, such as -platform, -display and -style.\n")
                .arg(program);
    return text;
}

}  // namespace driftdots
