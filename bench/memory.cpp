// Memory of the whole process tree (the program and its web-engine processes) against the simulator, beside a
// bare program with as many web views loading the same pages: once the first page has loaded, and again after
// every tab has been shown once. Prints "memory ratio <program / bare>" last, the larger of the two moments.

#include "BenchSupport.h"
#include "ProgramDriver.h"
#include "XdoTool.h"
#include "app/SceneGraphChoice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTabWidget>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>

namespace {

constexpr int kRounds = 3;
// The program's trial tabs as it shows them with the random tab enabled (the simulator's configuration).
const QStringList kTabTexts{QStringLiteral("手动试用"), QStringLiteral("多账户自动试用"),
                            QStringLiteral("随机自动试用")};
// The program's tab bar lies below its title bar (20) and tool bar (70); its tabs are at least this big.
constexpr int kTabBarTop = 90;
const QString kTabStyle = QStringLiteral("QTabBar::tab{min-width:40ex; min-height:10ex;}");

// The bare program: a tab per web view, each on its own memory-only profile as the program's tabs are; the first
// tab loads the first address, the others the rest. Says "loaded" when the first page has finished, and on
// "show" from standard input shows every tab once and says "shown".
int runBare(int argc, char **argv, const QStringList &addresses)
{
    QApplication app(argc, argv);
    // Its views drawn as the program draws them in the same environment, so that only the program's own work
    // makes the difference.
    SceneGraphChoice::apply();
    QTabWidget tabs;
    QList<QWebEngineProfile *> profiles;
    for (const QString &address : addresses) {
        auto *profile = new QWebEngineProfile(&app);
        auto *view = new QWebEngineView;
        view->setPage(new QWebEnginePage(profile, view));
        tabs.addTab(view, address);
        view->load(QUrl(address));
        profiles << profile;
    }
    auto *first = static_cast<QWebEngineView *>(tabs.widget(0));
    QObject::connect(
        first, &QWebEngineView::loadFinished, &app,
        [] {
            std::printf("loaded\n");
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64];
        if (!std::fgets(line, sizeof line, stdin)) {
            input.setEnabled(false);
            return;
        }
        for (int i = 1; i <= tabs.count(); ++i) {
            tabs.setCurrentIndex(i % tabs.count());
            QElapsedTimer shown;
            shown.start();
            while (shown.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        std::printf("shown\n");
        std::fflush(stdout);
    });
    tabs.showFullScreen();
    const int code = app.exec();
    // Views and pages go before their profiles.
    while (tabs.count() > 0)
        delete tabs.widget(0);
    qDeleteAll(profiles);
    return code;
}

// The tree's memory once it has stopped growing: sampled each second until two samples are within 2 %.
qint64 settledPssKb(qint64 root)
{
    QThread::msleep(2000);
    qint64 last = treePssKb(root);
    for (int i = 0; i < 15; ++i) {
        QThread::msleep(1000);
        const qint64 now = treePssKb(root);
        if (std::abs(now - last) * 50 <= last)
            return now;
        last = now;
    }
    return last;
}

struct Figures
{
    qint64 firstPage = -1;
    qint64 allTabs = -1;
};

template <typename Condition> bool waitFor(Condition condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return false;
}

void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Screen points of the program's tabs: a tab bar like the program's, laid out here with the same font and style.
QList<QPoint> tabCentres()
{
    QTabWidget tabs;
    tabs.setStyleSheet(kTabStyle);
    for (const QString &text : kTabTexts)
        tabs.addTab(new QWidget, text);
    tabs.resize(1440, 800);
    tabs.ensurePolished();
    tabs.tabBar()->ensurePolished();
    tabs.tabBar()->adjustSize();
    QList<QPoint> centres;
    for (int i = 0; i < tabs.count(); ++i)
        centres << tabs.tabBar()->tabRect(i).center() + QPoint(0, kTabBarTop);
    return centres;
}

Figures measureProgram(ProgramDriver &program)
{
    const qint64 pid = program.launch();
    const auto logHas = [&program](const QString &text) { return program.log().contains(text); };
    Figures figures;
    // The first page has loaded once the program tries its automatic login.
    if (pid != 0 && waitFor([&] { return logHas(QStringLiteral("autologin")); }, 60000)) {
        figures.firstPage = settledPssKb(pid);
        const QList<QPoint> centres = tabCentres();
        std::printf("tabs clicked at");
        for (const QPoint &at : centres)
            std::printf(" (%d, %d)", at.x(), at.y());
        std::printf("\n");
        for (int i = 1; i <= centres.size(); ++i) {
            const QPoint at = centres.at(i % centres.size());
            xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("click"), QStringLiteral("1")});
            QThread::msleep(1000);
        }
        figures.allTabs = settledPssKb(pid);
    }
    program.stopProgram();
    return figures;
}

Figures measureBare(const QString &self, const QStringList &addresses)
{
    QProcess bare;
    bare.start(self, QStringList{QStringLiteral("--bare")} + addresses);
    const auto said = [&bare](const QByteArray &word) {
        return waitFor([&] { return bare.waitForReadyRead(20) && bare.readAll().contains(word); }, 60000);
    };
    Figures figures;
    if (bare.waitForStarted(10000) && said("loaded")) {
        figures.firstPage = settledPssKb(bare.processId());
        bare.write("show\n");
        if (said("shown"))
            figures.allTabs = settledPssKb(bare.processId());
    }
    stop(bare);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--bare") {
        QStringList addresses;
        for (int i = 2; i < argc; ++i)
            addresses << QString::fromLocal8Bit(argv[i]);
        return runBare(argc, argv, addresses);
    }

    BenchDisplay display;
    BenchEnvironment environment;
    if (!display.ensure() || !environment.ensure()) {
        std::fprintf(stderr, "bench_memory: no display or no private folders\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // A program folder the simulator wrote: the random tab on, automatic login as qfdemo, the log turned on.
    ProgramDriver home;
    if (!home.prepare({QStringLiteral("--login-account"), QStringLiteral("qfdemo")})) {
        std::fprintf(stderr, "bench_memory: %s\n", qPrintable(home.error()));
        return 1;
    }
    // The program's web views: the manual tab loads the login page first, the random tab the trial list.
    const QSettings config(home.configPath(), QSettings::IniFormat);
    const QStringList addresses{config.value(QStringLiteral("main/lurl")).toString(),
                                config.value(QStringLiteral("main/shouurl")).toString()};

    std::vector<double> firstRatios, allRatios;
    for (int round = 0; round < kRounds; ++round) {
        const Figures program = measureProgram(home);
        const Figures bare = measureBare(QCoreApplication::applicationFilePath(), addresses);
        if (program.allTabs <= 0 || bare.allTabs <= 0) {
            std::fprintf(stderr, "bench_memory: round %d did not load\n", round + 1);
            return 1;
        }
        std::printf(
            "round %d: first page program %lld kB, bare %lld kB; every tab shown program %lld kB, bare %lld kB\n",
            round + 1, program.firstPage, bare.firstPage, program.allTabs, bare.allTabs);
        std::fflush(stdout);
        firstRatios.push_back(double(program.firstPage) / double(bare.firstPage));
        allRatios.push_back(double(program.allTabs) / double(bare.allTabs));
    }
    const double first = medianOf(firstRatios);
    const double all = medianOf(allRatios);
    std::printf("first page %.3f, every tab shown %.3f (medians of %d)\n", first, all, kRounds);
    std::printf("memory ratio %.3f\n", std::max(first, all));
    return 0;
}
