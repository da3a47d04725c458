#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

CommandLine::CommandLine()
    : m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help and ends.")),
      m_version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Shows the version and ends.")),
      m_home(QStringLiteral("home"),
             QStringLiteral("Uses DIR as the program folder (settings, logs, captures): a portable program."),
             QStringLiteral("DIR")),
      m_findAnswer(QStringLiteral("find-answer"),
                   QStringLiteral("Looks up the answer of the trial page at URL, prints the question, item and "
                                  "answer, and ends (no window)."),
                   QStringLiteral("URL")),
      m_startRandom(QStringLiteral("start-random"),
                    QStringLiteral("Starts the random automatic trial with the stored category choice once the "
                                   "window is shown (the chooser opens when none is stored)."))
{
    m_parser.setApplicationDescription(
        QStringLiteral("Quillfinch: a desktop assistant for the free-trial centre.\n"
                       "Without --home it keeps its files beside the executable when that folder holds\n"
                       "cxauto.xdv and can be written, else in ~/.config/QuillfinchS and\n"
                       "~/.local/share/QuillfinchS."));
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.addOption(m_home);
    m_parser.addOption(m_findAnswer);
    m_parser.addOption(m_startRandom);
}

QStringList CommandLine::fromArgv(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool CommandLine::answeredEarly(const QStringList &arguments, int *exitCode)
{
    // The toolkit's own options (-platform NAME, -reverse …) are still in the list: read single-dash words as
    // whole names, so that none of them is taken for -h or -v, and let parse() judge what is left.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.parse(arguments);
    const bool answered = answerHelpOrVersion(QFileInfo(arguments.value(0)).fileName());
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    if (answered)
        *exitCode = 0;
    return answered;
}

bool CommandLine::parse(const QStringList &arguments, int *exitCode)
{
    if (!m_parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n%s", qPrintable(m_parser.errorText()), qPrintable(m_parser.helpText()));
        *exitCode = 2;
        return false;
    }
    if (answerHelpOrVersion(arguments.value(0))) {
        *exitCode = 0;
        return false;
    }
    if (m_parser.isSet(m_home) && !QFileInfo(m_parser.value(m_home)).isDir()) {
        std::fprintf(stderr, "quillfinch: --home: not a folder: %s\n", qPrintable(m_parser.value(m_home)));
        *exitCode = 2;
        return false;
    }
    return true;
}

bool CommandLine::parseHandedOver(const QStringList &arguments, QString *error)
{
    if (m_parser.parse(arguments))
        return true;
    *error = m_parser.errorText();
    return false;
}

QStringList CommandLine::startOnlyOptions() const
{
    QStringList given;
    for (const QCommandLineOption *option : {&m_home, &m_findAnswer, &m_help, &m_version}) {
        if (m_parser.isSet(*option))
            given << option->names().constLast();
    }
    return given;
}

bool CommandLine::answerHelpOrVersion(const QString &programName)
{
    if (m_parser.isSet(m_help)) {
        // Without an application object the parser cannot name the program itself.
        QString help = m_parser.helpText();
        help.replace(QLatin1String("<executable_name>"), programName);
        std::fputs(qPrintable(help), stdout);
        return true;
    }
    if (m_parser.isSet(m_version)) {
        std::printf("quillfinch %s\n", qPrintable(QCoreApplication::applicationVersion()));
        return true;
    }
    return false;
}

QString CommandLine::home() const
{
    return m_parser.isSet(m_home) ? m_parser.value(m_home) : QString();
}

QString CommandLine::findAnswerUrl() const
{
    return m_parser.isSet(m_findAnswer) ? m_parser.value(m_findAnswer) : QString();
}

bool CommandLine::startRandom() const
{
    return m_parser.isSet(m_startRandom);
}
