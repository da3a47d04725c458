#include "app/Startup.h"

#include "answer/FindAnswerDiagnostic.h"
#include "app/SceneGraphChoice.h"
#include "core/AppGlobals.h"
#include "core/DiagnosticLog.h"
#include "core/ProgramFolder.h"
#include "core/SingleInstance.h"
#include "core/StartupTimeline.h"
#include "platform/Platform.h"
#include "platform/PrivateFiles.h"
#include "ui/CShowWebMw.h"
#include "widget/CCommonFun.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDebug>
#include <QFileInfo>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

// --home, --find-answer, --help and --version; false when the program should end (exit code in *exitCode).
bool parseCommandLine(const QApplication &app, int *exitCode, QString *findAnswerUrl, bool *startRandom)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quillfinch: a desktop assistant for the free-trial centre."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and ends."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and ends."));
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Uses DIR as the program folder (settings, logs, captures)."),
                                  QStringLiteral("DIR"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(home);
    const QCommandLineOption findAnswer(QStringLiteral("find-answer"),
                                        QStringLiteral("Looks up the answer of the trial page at URL, prints the "
                                                       "question, item and answer, and ends (no window)."),
                                        QStringLiteral("URL"));
    parser.addOption(findAnswer);
    const QCommandLineOption startRandomRun(QStringLiteral("start-random"),
                                            QStringLiteral("Starts the random automatic trial with the stored "
                                                           "category choice once the window is shown (the chooser "
                                                           "opens when none is stored)."));
    parser.addOption(startRandomRun);
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "%s\n%s", qPrintable(parser.errorText()), qPrintable(parser.helpText()));
        *exitCode = 2;
        return false;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        *exitCode = 0;
        return false;
    }
    if (parser.isSet(version)) {
        std::printf("quillfinch %s\n", qPrintable(QCoreApplication::applicationVersion()));
        *exitCode = 0;
        return false;
    }
    if (parser.isSet(home)) {
        const QString folder = parser.value(home);
        if (!QFileInfo(folder).isDir()) {
            std::fprintf(stderr, "quillfinch: --home: not a folder: %s\n", qPrintable(folder));
            *exitCode = 2;
            return false;
        }
        ProgramFolder::setPath(folder);
    } else {
        ProgramFolder::setPath(QCoreApplication::applicationDirPath());
    }
    if (parser.isSet(findAnswer))
        *findAnswerUrl = parser.value(findAnswer);
    *startRandom = parser.isSet(startRandomRun);
    return true;
}

} // namespace

int Startup::run(int argc, char **argv)
{
    StartupTimeline::start();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillfinch"));
    QCoreApplication::setApplicationVersion(QStringLiteral("5.4.2"));
    // Qt 6 reads every 8-bit literal and byte array as UTF-8 already.

    int exitCode = 0;
    QString findAnswerUrl;
    bool startRandom = false;
    if (!parseCommandLine(app, &exitCode, &findAnswerUrl, &startRandom))
        return exitCode;

    const QString captureFolder = ProgramFolder::file(QStringLiteral("image"));
    const bool captureFolderExisted = QFileInfo::exists(captureFolder);
    if (PrivateFiles::makeFolder(captureFolder) && !captureFolderExisted)
        qDebug() << "文件夹创建成功";

    G_EXENAME = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    DiagnosticLog::installLog(ProgramFolder::path(), G_EXENAME);
    StartupTimeline::mark("application and log");

    G_RANDOM.seed(secondsSinceMidnight());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        G_SCREENWIDTH = screen->virtualGeometry().width();
        G_SCREENHEIGHT = screen->virtualGeometry().height();
    }

    // The diagnostic runs beside a running copy: no window and no single-instance lock.
    if (!findAnswerUrl.isEmpty()) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        return FindAnswerDiagnostic::run(findAnswerUrl, out, err);
    }

    SingleInstance instance;
    if (!instance.acquire())
        return 0;

    SceneGraphChoice::apply();
    const std::unique_ptr<Platform> platform = Platform::createNative();
    CCommonFun commonFun(*platform);

    int result = -1;
    {
        CShowWebMw window;
        if (!window.started())
            return -1;
        window.showFullScreen();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            window.setGeometry(screen->availableGeometry());
        StartupTimeline::mark("window shown");
        // From the event loop, once the window is up: the run's first load and the chooser need it shown.
        if (startRandom)
            QTimer::singleShot(0, &window, &CShowWebMw::startRandomRun);
        result = app.exec();
    }
    return result;
}
