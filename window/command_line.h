// The program's command line, read with QCommandLineParser: --help and
// --version, and an error with exit status 2 for anything else that is not
// one of Qt's own options (-platform, -display, -style, ...).
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <optional>

namespace driftdots {

class CommandLine {
  public:
    CommandLine();

    // Before QApplication is constructed, which needs a display: answers
    // --help or --version and gives the exit status 0.
    std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv);
    // After QApplication has taken out its own options: an unknown option
    // or a stray argument is reported, with exit status 2.
    std::optional<int> RejectTheRest(const QStringList& arguments);

  private:
    QString HelpText() const;

    const QCommandLineOption help_;
    const QCommandLineOption version_;
    QCommandLineParser parser_;
};

}  // namespace driftdots
