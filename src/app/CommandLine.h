#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// The program's command-line options, set up once for both stages: --help and --version are answered before any
// application object exists (so they need no display), the rest once the GUI application has taken its own options.
class CommandLine
{
public:
    CommandLine();

    // Before the application: true when --help or --version was asked for and answered (the program then ends
    // with *exitCode). Options this stage does not know, such as the toolkit's own, are left to parse().
    bool answeredEarly(const QStringList &arguments, int *exitCode);
    // With the application's arguments: false when the program should end (a wrong option or --home value,
    // or --help/--version), with *exitCode.
    bool parse(const QStringList &arguments, int *exitCode);
    // A later start's command line, in the running copy: parsed without printing anything. False, with the
    // reason, when it holds an option this program does not know.
    bool parseHandedOver(const QStringList &arguments, QString *error);

    // The options given that matter only to a copy that is starting (--home, --find-answer, --help, --version),
    // by their long names.
    QStringList startOnlyOptions() const;

    // Empty when not given.
    QString home() const;
    QString findAnswerUrl() const;
    // --start-random: the random run starts by itself once the window is shown.
    bool startRandom() const;

    // The command line as the program saw it, from main()'s arguments.
    static QStringList fromArgv(int argc, char **argv);

private:
    // Prints the help or the version when asked for; true when one was printed.
    bool answerHelpOrVersion(const QString &programName);

    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_home;
    QCommandLineOption m_findAnswer;
    QCommandLineOption m_startRandom;
};
