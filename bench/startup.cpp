// Start-up against the simulator: from starting the program to its first page loaded (the login page), beside a
// bare web-view program loading the same page. Prints
// "startup ratio <program / bare>" last, the median of a few rounds.

#include "BenchSupport.h"
#include "ProgramDriver.h"
#include "app/SceneGraphChoice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QWebEngineView>

#include <cstdio>

namespace {

constexpr int kRounds = 5;

// The bare program: one full-screen web view that reports its first finished load on standard output, with a
// mark for each step ("mark <ms> <step>") so that the two timelines can be set side by side.
int runBare(int argc, char **argv, const QString &address)
{
    QElapsedTimer clock;
    clock.start();
    const auto mark = [&clock](const char *what) {
        std::printf("mark %lld %s\n", static_cast<long long>(clock.elapsed()), what);
        std::fflush(stdout);
    };
    QApplication app(argc, argv);
    mark("application");
    // Its views drawn as the program draws them in the same environment, so that only the program's own work
    // makes the difference.
    SceneGraphChoice::apply();
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&app, &mark] {
        mark("first page loaded");
        std::printf("loaded\n");
        std::fflush(stdout);
        app.quit();
    });
    view.showFullScreen();
    mark("window shown");
    view.load(QUrl(address));
    mark("load asked");
    return app.exec();
}

// Seconds until the bare program reports its page; negative when it does not.
double timeBare(const QString &self, const QString &address)
{
    QProcess bare;
    QElapsedTimer clock;
    clock.start();
    bare.start(self, {QStringLiteral("--bare"), address});
    QByteArray output;
    double seconds = -1;
    while (clock.elapsed() < 60000) {
        if (bare.waitForReadyRead(50)) {
            output += bare.readAll();
            if (output.contains("loaded\n")) {
                seconds = clock.elapsed() / 1000.0;
                break;
            }
        }
        if (bare.state() == QProcess::NotRunning)
            break;
    }
    if (seconds < 0)
        bare.kill();
    bare.waitForFinished(10000);
    static const QRegularExpression markLine(QStringLiteral("mark (\\d+) ([^\\n]+)"));
    QStringList marks;
    for (auto it = markLine.globalMatch(QString::fromUtf8(output)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        marks << match.captured(2) + QLatin1Char(' ') + match.captured(1);
    }
    std::printf("  bare timeline ms: %s\n", qPrintable(marks.join(QStringLiteral(", "))));
    return seconds;
}

// The program's own start-up marks of this round, on one line: where the time went.
void printTimeline(const QString &log)
{
    static const QRegularExpression mark(QStringLiteral("startup (\\d+) ms: ([^\\r\\n]+)"));
    QStringList marks;
    for (auto it = mark.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        marks << match.captured(2) + QLatin1Char(' ') + match.captured(1);
    }
    if (!marks.isEmpty())
        std::printf("  timeline ms: %s\n", qPrintable(marks.join(QStringLiteral(", "))));
}

// Seconds until the program has loaded its first page: its timeline's mark, logged when the view reports the load
// finished, the event at which the bare program stops its clock too.
double timeProgram(ProgramDriver &program)
{
    QElapsedTimer clock;
    clock.start();
    double seconds = -1;
    if (program.launch() != 0) {
        while (clock.elapsed() < 60000) {
            if (program.log().contains(QLatin1String("ms: first page loaded"))) {
                seconds = clock.elapsed() / 1000.0;
                break;
            }
            QThread::msleep(10);
        }
    }
    program.stopProgram();
    printTimeline(program.log());
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--bare")
        return runBare(argc, argv, QString::fromLocal8Bit(argv[2]));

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

    std::vector<double> programTimes, bareTimes;
    for (int round = 0; round < kRounds; ++round) {
        const double p = timeProgram(home);
        const double b = timeBare(QCoreApplication::applicationFilePath(), login);
        if (p <= 0 || b <= 0) {
            std::fprintf(stderr, "bench_startup: round %d did not load (program %.3f s, bare %.3f s)\n", round, p, b);
            return 1;
        }
        std::printf("round %d: program %.3f s, bare %.3f s\n", round + 1, p, b);
        programTimes.push_back(p);
        bareTimes.push_back(b);
    }
    const double program = medianOf(programTimes);
    const double bare = medianOf(bareTimes);
    std::printf("program %.3f s, bare web view %.3f s (medians of %d)\n", program, bare, kRounds);
    std::printf("startup ratio %.3f\n", program / bare);
    return 0;
}
