#include "app/Startup.h"

#include "answer/FindAnswerDiagnostic.h"
#include "app/CommandLine.h"
#include "app/SceneGraphChoice.h"
#include "core/CatalogueRefresh.h"
#include "core/DiagnosticLog.h"
#include "core/EventLines.h"
#include "core/ProgramFolder.h"
#include "core/Settings.h"
#include "core/SingleInstance.h"
#include "core/StartupTimeline.h"
#include "platform/Platform.h"
#include "platform/PrivateFiles.h"
#include "ui/MainWindow.h"
#include "web/PageFetch.h"
#include "widget/CommonServices.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace {

// A start that found a copy running hands its command line over and says what became of it: never silently.
int handOverToRunningCopy(const SingleInstance &instance, const QStringList &arguments, bool startRandom)
{
    QString error;
    const InstanceChannel::Delivery delivery = instance.handOver(arguments, &error);
    if (delivery == InstanceChannel::Delivery::Acknowledged) {
        qDebug() << "another copy runs: command line handed over";
        std::fputs(startRandom ? "quillfinch: already running; the running copy was asked to come to the front "
                                 "and start the random trial.\n"
                               : "quillfinch: already running; the running copy was asked to come to the front.\n",
                   stdout);
        std::fflush(stdout);
        return 0;
    }
    qWarning() << "another copy holds the single-instance lock; hand-over failed:" << error;
    if (delivery == InstanceChannel::Delivery::Refused)
        std::fprintf(stderr, "quillfinch: the running copy did not take this command line: %s.\n", qPrintable(error));
    else
        std::fprintf(stderr,
                     "quillfinch: another copy holds the single-instance lock but does not answer: %s. "
                     "Nothing was handed over; if that copy hangs, end it and start again.\n",
                     qPrintable(error));
    return 1;
}

// In the running copy, a later start's command line: the window to the front, and the random run when asked.
void actOnHandedOver(MainWindow &window, const QStringList &arguments)
{
    CommandLine commandLine;
    QString error;
    if (!commandLine.parseHandedOver(QStringList{QCoreApplication::applicationFilePath()} + arguments, &error)) {
        qWarning() << "another start's command line ignored:" << error;
        return;
    }
    for (const QString &option : commandLine.startOnlyOptions())
        qCDebug(lcEvents).noquote() << QString::fromUtf8(EventLine::OptionIgnored).arg(option);
    window.bringToFront();
    if (commandLine.startRandom())
        window.startRandomRun();
}

} // namespace

int Startup::run(int argc, char **argv)
{
    StartupTimeline::start();
    QCoreApplication::setApplicationName(QStringLiteral("quillfinch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLFINCH_VERSION));
    // Desktops match the window to the menu entry (and its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLFINCH_APP_ID));

    // --help and --version are answered before the GUI application exists: they need no display.
    CommandLine commandLine;
    int exitCode = 0;
    if (commandLine.answeredEarly(CommandLine::fromArgv(argc, argv), &exitCode))
        return exitCode;

    QApplication app(argc, argv);
    // Qt 6 reads every 8-bit literal and byte array as UTF-8 already.
    QIcon icon;
    for (const int size : {48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quillfinch-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    if (!commandLine.parse(app.arguments(), &exitCode))
        return exitCode;
    const QString findAnswerUrl = commandLine.findAnswerUrl();

    ProgramFolder::choose(commandLine.home(), QCoreApplication::applicationDirPath());
    QString folderProblem;
    if (!ProgramFolder::prepare(&folderProblem))
        qWarning() << "program folders:" << folderProblem; // the settings check below tells the user

    const QString captureFolder = ProgramFolder::dataFile(QStringLiteral("image"));
    const bool captureFolderExisted = QFileInfo::exists(captureFolder);
    if (PrivateFiles::makeFolder(captureFolder) && !captureFolderExisted)
        qDebug() << "文件夹创建成功";

    DiagnosticLog::installLog(ProgramFolder::settingsFolder(), ProgramFolder::dataFolder(),
                              QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    StartupTimeline::mark("application and log");

    // The diagnostic runs beside a running copy: no window and no single-instance lock.
    if (!findAnswerUrl.isEmpty()) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        return FindAnswerDiagnostic::run(findAnswerUrl, out, err);
    }

    // Later starts' command lines: kept while the window is being built, acted on once it is shown.
    QPointer<MainWindow> frontWindow;
    QList<QStringList> waiting;
    SingleInstance instance;
    if (!instance.acquire())
        return handOverToRunningCopy(instance, app.arguments().mid(1), commandLine.startRandom());
    QObject::connect(&instance.channel(), &InstanceChannel::commandLineReceived, &app,
                     [&frontWindow, &waiting](const QStringList &arguments) {
                         qDebug() << "another start handed over its command line:" << arguments;
                         if (frontWindow)
                             actOnHandedOver(*frontWindow, arguments);
                         else
                             waiting << arguments;
                     });

    SceneGraphChoice::apply();
    const std::unique_ptr<Platform> platform = Platform::createNative();
    CommonServices common(*platform);

    int result = -1;
    {
        MainWindow window(common);
        if (!window.started())
            return -1;
        // With main/renew at 1 the catalogue is fetched again; the window does not wait for it.
        const int limitMs = window.settings().timeLimitMs();
        CatalogueRefresh::renewIfAsked(window.settings(),
                                       [limitMs](const QString &address, QObject *context, auto done) {
                                           PageFetch::fetch(address, context, std::move(done), limitMs);
                                       });
        window.showFullScreen();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            window.setGeometry(screen->availableGeometry());
        StartupTimeline::mark("window shown");
        // From the event loop, once the window is up: the run's first load and the chooser need it shown.
        if (commandLine.startRandom())
            QTimer::singleShot(0, &window, &MainWindow::startRandomRun);
        frontWindow = &window;
        QTimer::singleShot(0, &window, [&window, &waiting] {
            for (const QStringList &arguments : std::exchange(waiting, {}))
                actOnHandedOver(window, arguments);
        });
        result = app.exec();
    }
    return result;
}
