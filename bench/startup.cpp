// Start-up against the simulator: from starting the program to its first page loaded (the login page), beside a
// bare web-view program loading the same page. Both tell it the same way: the start-up line "startup <ms> ms:
// first page loaded" that the same diagnostic log writes when the view reports its load finished, found here in the
// log file by the same poll. They start in turn, the program first in one round and the bare program in the next.
// Prints "startup ratio <program / bare>" last, the median of a few rounds.

#include "BenchSupport.h"
#include "ProgramDriver.h"
#include "app/SceneGraphChoice.h"
#include "core/DiagnosticLog.h"
#include "core/StartupTimeline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWebEngineView>

#include <cstdio>
#include <functional>

namespace {

// Even, so that each side starts first as often as the other.
constexpr int kRounds = 6;
constexpr int kLimitMs = 60000;

// The bare program: one full-screen web view, its start-up marked in its own diagnostic log in the folder (which
// holds the marker "debug") as the program marks its own.
int runBare(int argc, char **argv, const QString &address, const QString &folder)
{
    StartupTimeline::start();
    QApplication app(argc, argv);
    DiagnosticLog::installLog(folder, folder, QStringLiteral("bare"));
    StartupTimeline::mark("application and log");
    // Its views drawn as the program draws them in the same environment, so that only the program's own work
    // makes the difference.
    SceneGraphChoice::apply();
    QWebEngineView view;
    QObject::connect(
        &view, &QWebEngineView::loadFinished, &app,
        [&app] {
            StartupTimeline::mark(EventLine::FirstPageLoaded);
            app.quit();
        },
        Qt::SingleShotConnection);
    view.showFullScreen();
    StartupTimeline::mark("window shown");
    view.load(QUrl(address));
    StartupTimeline::mark("load asked");
    return app.exec();
}

// The diagnostic logs of a folder, read as the benchmark reads them for both sides.
QString folderLog(const QString &folder)
{
    QString text;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

void removeLogs(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.log")}, QDir::Files))
        QFile::remove(dir.filePath(name));
}

// A round's start-up marks of one side on one line: where the time went.
void printTimeline(const char *who, const QString &log)
{
    QStringList marks;
    for (const auto &[step, ms] : EventLog(log).startupSteps())
        marks << step + QLatin1Char(' ') + QString::number(ms);
    std::printf("  %s timeline ms: %s\n", who, qPrintable(marks.join(QStringLiteral(", "))));
}

// Seconds from the start until the folder's log has the first-page line; negative when it does not come. start
// starts the process and returns whether it is running.
double timeFirstPage(const QString &folder, const std::function<bool()> &start, const std::function<bool()> &running)
{
    QElapsedTimer clock;
    clock.start();
    if (!start())
        return -1;
    while (clock.elapsed() < kLimitMs) {
        if (EventLog(folderLog(folder)).firstPageLoaded())
            return clock.elapsed() / 1000.0;
        if (!running())
            break;
        QThread::msleep(10);
    }
    return -1;
}

double timeProgram(ProgramDriver &program)
{
    const double seconds = timeFirstPage(
        program.homePath(), [&program] { return program.launch() != 0; },
        [&program] { return program.programId() != 0; });
    program.stopProgram();
    printTimeline("program", folderLog(program.homePath()));
    return seconds;
}

double timeBare(const QString &self, const QString &address, const QString &folder)
{
    QProcess bare;
    bare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bare.setStandardOutputFile(QProcess::nullDevice());
    const double seconds = timeFirstPage(
        folder,
        [&] {
            removeLogs(folder);
            bare.start(self, {QStringLiteral("--bare"), address, folder});
            return bare.waitForStarted(10000);
        },
        [&bare] { return bare.state() != QProcess::NotRunning; });
    if (!bare.waitForFinished(10000)) {
        bare.kill();
        bare.waitForFinished(5000);
    }
    printTimeline("bare", folderLog(folder));
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--bare")
        return runBare(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    BenchDisplay display;
    BenchEnvironment environment;
    if (!display.ensure() || !environment.ensure()) {
        std::fprintf(stderr, "bench_startup: no display and no Xvfb, or no private folders\n");
        return 1;
    }
    // A program folder the simulator wrote: the random tab on, automatic login as qfdemo, the log turned on.
    ProgramDriver home;
    if (!home.prepare({QStringLiteral("--login-account"), QStringLiteral("qfdemo")})) {
        std::fprintf(stderr, "bench_startup: %s\n", qPrintable(home.error()));
        return 1;
    }
    const QString login = home.sim().base() + QStringLiteral("/member/login.jhtml");
    // The bare program's folder: its log, turned on by the same marker.
    QTemporaryDir bareFolder;
    QFile marker(bareFolder.filePath(QStringLiteral("debug")));
    if (!bareFolder.isValid() || !marker.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "bench_startup: no folder for the bare program\n");
        return 1;
    }
    marker.close();

    std::vector<double> programTimes, bareTimes;
    for (int round = 0; round < kRounds; ++round) {
        const bool programFirst = round % 2 == 0;
        double p = -1;
        double b = -1;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == programFirst)
                p = timeProgram(home);
            else
                b = timeBare(QCoreApplication::applicationFilePath(), login, bareFolder.path());
        }
        if (p <= 0 || b <= 0) {
            std::fprintf(stderr, "bench_startup: round %d did not load (program %.3f s, bare %.3f s)\n", round + 1, p,
                         b);
            return 1;
        }
        std::printf("round %d (%s first): program %.3f s, bare %.3f s\n", round + 1, programFirst ? "program" : "bare",
                    p, b);
        std::fflush(stdout);
        programTimes.push_back(p);
        bareTimes.push_back(b);
    }
    const double program = medianOf(programTimes);
    const double bare = medianOf(bareTimes);
    std::printf("program %.3f s, bare web view %.3f s (medians of %d)\n", program, bare, kRounds);
    std::printf("startup ratio %.3f\n", program / bare);
    return 0;
}
