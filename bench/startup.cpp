// Start-up against the simulator: from starting the program to its first page loaded (the login page, which it
// fills in once loaded), beside a bare web-view program loading the same page. Prints
// "startup ratio <program / bare>" last, the median of a few rounds.

#include "BenchSupport.h"
#include "ProgramDriver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <cstdio>

namespace {

constexpr int kRounds = 5;

// The bare program: one full-screen web view that reports its first finished load on standard output.
int runBare(int argc, char **argv, const QString &address)
{
    QApplication app(argc, argv);
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&app] {
        std::printf("loaded\n");
        std::fflush(stdout);
        app.quit();
    });
    view.showFullScreen();
    view.load(QUrl(address));
    return app.exec();
}

// Seconds until the bare program reports its page; negative when it does not.
double timeBare(const QString &self, const QString &address)
{
    QProcess bare;
    QElapsedTimer clock;
    clock.start();
    bare.start(self, {QStringLiteral("--bare"), address});
    while (clock.elapsed() < 60000) {
        if (bare.waitForReadyRead(50) && bare.readAll().contains("loaded")) {
            const double seconds = clock.elapsed() / 1000.0;
            bare.waitForFinished(10000);
            return seconds;
        }
        if (bare.state() == QProcess::NotRunning)
            break;
    }
    bare.kill();
    bare.waitForFinished(5000);
    return -1;
}

// The program's own start-up marks of this round, on one line: where the time went.
void printTimeline(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return;
    static const QRegularExpression mark(QStringLiteral("startup (\\d+) ms: ([^\\r\\n]+)"));
    QStringList marks;
    for (auto it = mark.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        marks << match.captured(2) + QLatin1Char(' ') + match.captured(1);
    }
    if (!marks.isEmpty())
        std::printf("  timeline ms: %s\n", qPrintable(marks.join(QStringLiteral(", "))));
}

// Seconds until the program has loaded its first page: the log's first "autologin" line.
double timeProgram(const QString &home)
{
    QTemporaryDir appData;
    // The program is killed at the end of a round: a fresh lock folder each round.
    QTemporaryDir lockDir;
    const QString log = home + QStringLiteral("/quillfinch") +
                        QDate::currentDate().toString(QStringLiteral(".yyMMdd")) + QStringLiteral(".log");
    QFile::remove(log);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), appData.path());
    env.insert(QStringLiteral("QUILLFINCH_LOCK_DIR"), lockDir.path());
    program.setProcessEnvironment(env);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    program.start(QStringLiteral(QF_BIN_DIR "/quillfinch"), {QStringLiteral("--home"), home});
    double seconds = -1;
    while (clock.elapsed() < 60000 && program.state() != QProcess::NotRunning) {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("autologin")) {
            seconds = clock.elapsed() / 1000.0;
            break;
        }
        QThread::msleep(10);
    }
    program.kill();
    program.waitForFinished(10000);
    printTimeline(log);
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
        const double p = timeProgram(home.homePath());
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
