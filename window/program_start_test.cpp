// The real program as a shell starts it: its command line, and what it says
// when it cannot open a window.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "app_identity.h"

namespace {

struct Outcome {
    bool running = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = 0;
    QString out;
    QString err;  // all of standard error, Qt's messages marked
    QString own;  // the program's own lines on it
};

// The command that starts the program: this build's, unless DRIFTDOTS_PROGRAM
// gives another, such as an emulator and a program built for its machine.
QStringList ProgramCommand() {
    const QStringList command = QProcess::splitCommand(qEnvironmentVariable("DRIFTDOTS_PROGRAM"));
    return command.isEmpty() ? QStringList{QStringLiteral(DRIFTDOTS_PROGRAM)} : command;
}

// How long a run that should end may take. It ends as soon as the program
// does, so this only bounds a hang: under qemu-user on a busy machine the
// program has taken more than 1.5 s to refuse an option.
constexpr int kEndsWithinMs = 30000;
// How long a run that opens its window must keep it open.
constexpr int kStaysOpenForMs = 1500;

// Qt's messages on standard error, each marked where it begins and ends, so
// that the program's own lines can be told from them: Qt adds lines of its
// own in some settings, such as a warning in a locale that is not UTF-8.
const QString kQtMessagePattern = QStringLiteral("[qt]%{message}[/qt]");

// What the program itself wrote on standard error, Qt's messages left out.
QString OwnLines(const QString& err) {
    static const QRegularExpression qt(QStringLiteral("\\[qt\\].*?\\[/qt\\]\n"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return QString(err).remove(qt);
}

// Runs the program where no display is set and no platform chosen, in the
// given locale, with these variables added. A run that has not ended after
// waitMs is taken to have opened its window, and is then stopped.
Outcome Run(const QStringList& arguments, const QString& locale, const QStringList& variables,
            int waitMs) {
    QTemporaryDir runtime;  // so Qt finds a private runtime directory
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), kQtMessagePattern);
    for (const QString& variable : variables) {
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    const QStringList command = ProgramCommand();
    program.start(command.first(), command.mid(1) + arguments);
    Outcome outcome;
    if (!program.waitForStarted()) {
        qWarning() << program.errorString();
        return outcome;
    }
    outcome.running = !program.waitForFinished(waitMs);
    if (outcome.running) {
        program.kill();
        program.waitForFinished();
    } else {
        outcome.status = program.exitStatus();
        outcome.code = program.exitCode();
    }
    outcome.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    outcome.err = QString::fromLocal8Bit(program.readAllStandardError());
    outcome.own = OwnLines(outcome.err);
    return outcome;
}

const QString kProgram = QString::fromLatin1(driftdots::kApplicationName);

}  // namespace

class ProgramStartTest : public QObject {
    Q_OBJECT

  private slots:
    // Every case in the C and POSIX locales, as in a container or a minimal
    // system, and in a UTF-8 one.
    void initTestCase_data() {
        QTest::addColumn<QString>("locale");
        for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
            QTest::newRow(locale) << QString::fromLatin1(locale);
        }
    }

    void answersHelpAndVersionWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");  // a pattern for the whole of it
        const QString help = QStringLiteral(
            "Usage: driftdots \\[Qt options\\]\n.*\n  -h, --help .*\n  -v, --version .*"
            "Qt.*-platform.*\n");
        const QString version = QStringLiteral("%1 %2\n").arg(
            kProgram, QString::fromLatin1(driftdots::kApplicationVersion));
        QTest::newRow("--help") << QStringList{"--help"} << help;
        QTest::newRow("-h") << QStringList{"-h"} << help;
        QTest::newRow("--version")
            << QStringList{"--version"} << QRegularExpression::escape(version);
        QTest::newRow("-v") << QStringList{"-v"} << QRegularExpression::escape(version);
        // Answered before any platform is opened, and so before Qt could
        // fail to open this one.
        QTest::newRow("--help after Qt's options")
            << QStringList{"-platform", "nonsense", "-style", "Fusion", "--help"} << help;
    }

    void answersHelpAndVersionWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH_GLOBAL(QString, locale);
        const Outcome outcome = Run(arguments, locale, {}, kEndsWithinMs);
        QVERIFY(!outcome.running);
        QCOMPARE(outcome.status, QProcess::NormalExit);
        QCOMPARE(outcome.code, 0);
        QCOMPARE(outcome.own, QString());
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(output),
                                         QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(pattern.match(outcome.out).hasMatch(), qPrintable(outcome.out));
    }

    void refusesWhatIsNeitherItsOptionNorQts_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("--foo") << QStringList{"--foo"} << "Unknown option 'foo'.";
        QTest::newRow("-foo") << QStringList{"-foo"} << "Unknown option 'foo'.";
        QTest::newRow("--help-all") << QStringList{"--help-all"} << "Unknown option 'help-all'.";
        QTest::newRow("after Qt's options")
            << QStringList{"-style", "Fusion", "--foo"} << "Unknown option 'foo'.";
        QTest::newRow("a stray argument") << QStringList{"dots"} << "Unexpected argument 'dots'.";
        QTest::newRow("--help after --")
            << QStringList{"--", "--help"} << "Unexpected argument '--help'.";
    }

    void refusesWhatIsNeitherItsOptionNorQts() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QFETCH_GLOBAL(QString, locale);
        const Outcome outcome =
            Run(arguments, locale, {"QT_QPA_PLATFORM=offscreen"}, kEndsWithinMs);
        QVERIFY(!outcome.running);
        QCOMPARE(outcome.status, QProcess::NormalExit);
        QCOMPARE(outcome.code, 2);
        QCOMPARE(outcome.out, QString());
        QCOMPARE(
            outcome.own,
            QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(kProgram, error));
    }

    void saysWhyNoWindowCanOpenAndExitsWithOne_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("reason");
        const QString noDisplay = QStringLiteral("no display (set DISPLAY or WAYLAND_DISPLAY)");
        const QString unknown =
            QStringLiteral("the Qt platform \"nonsense\" is unknown or cannot start");
        const QString unreachable = QStringLiteral("the window system cannot be reached");
        QTest::newRow("no display") << QStringList{} << QStringList{} << noDisplay;
        QTest::newRow("no display for xcb")
            << QStringList{"-platform", "xcb"} << QStringList{} << noDisplay;
        QTest::newRow("no display for wayland")
            << QStringList{"-platform", "wayland"} << QStringList{} << noDisplay;
        QTest::newRow("-platform nonsense")
            << QStringList{"-platform", "nonsense"} << QStringList{} << unknown;
        QTest::newRow("--platform nonsense")
            << QStringList{"--platform", "nonsense"} << QStringList{} << unknown;
        QTest::newRow("QT_QPA_PLATFORM=nonsense")
            << QStringList{} << QStringList{"QT_QPA_PLATFORM=nonsense"} << unknown;
        QTest::newRow("-platform over QT_QPA_PLATFORM")
            << QStringList{"-platform", "nonsense"} << QStringList{"QT_QPA_PLATFORM=offscreen"}
            << unknown;
        QTest::newRow("a display that is not there")
            << QStringList{} << QStringList{"DISPLAY=:987"} << unreachable;
        QTest::newRow("-display that is not there")
            << QStringList{"-display", ":987"} << QStringList{} << unreachable;
        // Qt takes its options out only once a platform is open, so without
        // one an unknown option cannot be told from Qt's: the missing
        // display is what is reported, as the manual says.
        QTest::newRow("an unknown option with no display")
            << QStringList{"--foo"} << QStringList{} << noDisplay;
    }

    void saysWhyNoWindowCanOpenAndExitsWithOne() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, variables);
        QFETCH(QString, reason);
        QFETCH_GLOBAL(QString, locale);
        const Outcome outcome = Run(arguments, locale, variables, kEndsWithinMs);
        QVERIFY(!outcome.running);
        // Not Qt's abort, which a crash reporter would collect.
        QCOMPARE(outcome.status, QProcess::NormalExit);
        QCOMPARE(outcome.code, 1);
        QCOMPARE(outcome.out, QString());
        // After Qt's own lines, which say what Qt found.
        QVERIFY2(
            outcome.own == QStringLiteral("%1: cannot open a window: %2\n").arg(kProgram, reason),
            qPrintable(outcome.err));
    }

    void qtsOptionsStillOpenTheWindow_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("variables");
        QTest::newRow("-platform offscreen")
            << QStringList{"-platform", "offscreen"} << QStringList{};
        QTest::newRow("--platform offscreen")
            << QStringList{"--platform", "offscreen"} << QStringList{};
        QTest::newRow("QT_QPA_PLATFORM=offscreen")
            << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen"};
        // Read as a run of single-letter options, "-platformtheme" would
        // hold an -h and show the help instead.
        QTest::newRow("-style, -reverse and -platformtheme")
            << QStringList{"-platform", "offscreen",      "-style", "Windows",
                           "-reverse",  "-platformtheme", "none"}
            << QStringList{};
    }

    void qtsOptionsStillOpenTheWindow() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, variables);
        QFETCH_GLOBAL(QString, locale);
        const Outcome outcome = Run(arguments, locale, variables, kStaysOpenForMs);
        QVERIFY2(outcome.running, qPrintable(outcome.err));
        QCOMPARE(outcome.out, QString());
        QCOMPARE(outcome.own, QString());
    }
};

QTEST_GUILESS_MAIN(ProgramStartTest)
#include "program_start_test.moc"
