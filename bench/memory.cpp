// Memory of the whole process tree (the program and its web-engine processes) against the simulator, beside a
// bare program with as many web views: once the first page has loaded (one view loaded, the other made but empty,
// in both), and again after every tab has been shown once, each switch confirmed (both views loaded). Prints
// "memory ratio <program / bare>" last, the larger of the two moments.

#include "BenchSupport.h"
#include "ProgramDriver.h"
#include "app/SceneGraphChoice.h"

#include <QApplication>
#include <QSettings>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTabWidget>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>
#include <functional>

namespace {

// Odd, so that the median is one round's; the side that starts first alternates.
constexpr int kRounds = 3;
// The program's trial tabs as it shows them with the random tab enabled (the simulator's configuration).
const QStringList kTabTexts{QStringLiteral("手动试用"), QStringLiteral("多账户自动试用"),
                            QStringLiteral("随机自动试用")};
// The program's tab bar lies below its title bar (20) and tool bar (70); its tabs are at least this big.
constexpr int kTabBarTop = 90;
const QString kTabStyle = QStringLiteral("QTabBar::tab{min-width:40ex; min-height:10ex;}");
// Below both programs' tab bars: what a tab shows. A switch is confirmed when this part of the screen has changed.
constexpr int kPageTop = 250;
// The random tab logs each page it has loaded (EventLine::PageLoaded).
constexpr int kLimitMs = 60000;

// The bare program: a tab per web view, each on its own memory-only profile as the program's tabs are. Only the
// first view loads at the start, as the program's manual tab; the others load their address when their tab is
// shown, as the program's random tab. Says "loaded" when the first page has finished, and on "show N" from
// standard input shows tab N, waits for its load when it has one, and says "shown N".
int runBare(int argc, char **argv, const QStringList &addresses)
{
    QApplication app(argc, argv);
    // Its views drawn as the program draws them in the same environment, so that only the program's own work
    // makes the difference.
    SceneGraphChoice::apply();
    QTabWidget tabs;
    QList<QWebEngineProfile *> profiles;
    QList<QWebEngineView *> views;
    for (const QString &address : addresses) {
        auto *profile = new QWebEngineProfile(&app);
        auto *view = new QWebEngineView;
        view->setPage(new QWebEnginePage(profile, view));
        tabs.addTab(view, address);
        profiles << profile;
        views << view;
    }
    const auto say = [](const QByteArray &line) {
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
    };
    QObject::connect(
        views.first(), &QWebEngineView::loadFinished, &app, [&] { say("loaded"); }, Qt::SingleShotConnection);
    views.first()->load(QUrl(addresses.first()));
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64];
        if (!std::fgets(line, sizeof line, stdin)) {
            input.setEnabled(false);
            return;
        }
        const QList<QByteArray> words = QByteArray(line).trimmed().split(' ');
        const int index = words.value(1).toInt();
        if (words.value(0) != "show" || index < 0 || index >= views.size())
            return;
        const QByteArray shown = QByteArray("shown ") + QByteArray::number(index);
        tabs.setCurrentIndex(index);
        if (index == 0) {
            say(shown);
            return;
        }
        QObject::connect(
            views.at(index), &QWebEngineView::loadFinished, &app, [&say, shown] { say(shown); },
            Qt::SingleShotConnection);
        views.at(index)->load(QUrl(addresses.at(index)));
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

QImage pageArea()
{
    const QImage screen = ProgramDriver::screenShot();
    return screen.copy(0, kPageTop, screen.width(), screen.height() - kPageTop);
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
    const auto pagesLoaded = [&program] { return program.events().count(EventLine::PageLoaded); };
    Figures figures;
    // The same event at which the bare program says "loaded": the manual tab's view has finished its first page.
    if (pid == 0 || !program.waitForEvents([](const EventLog &events) { return events.firstPageLoaded(); }, kLimitMs)) {
        program.stopProgram();
        return figures;
    }
    figures.firstPage = settledPssKb(pid);
    // The sync tab, the random tab (which loads its page), the manual tab again.
    const QList<QPoint> centres = tabCentres();
    for (int i = 1; i <= centres.size(); ++i) {
        const int tab = i % centres.size();
        const QImage before = pageArea();
        const int pagesBefore = pagesLoaded();
        const bool loads = tab == 2;
        if (!ProgramDriver::clickUntil(
                centres.at(tab), [&] { return pageArea() != before && (!loads || pagesLoaded() > pagesBefore); },
                kLimitMs)) {
            std::fprintf(stderr, "bench_memory: the program's tab %d did not show\n", tab);
            program.stopProgram();
            return figures;
        }
    }
    figures.allTabs = settledPssKb(pid);
    program.stopProgram();
    return figures;
}

void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

Figures measureBare(const QString &self, const QStringList &addresses)
{
    QProcess bare;
    bare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bare.start(self, QStringList{QStringLiteral("--bare")} + addresses);
    QByteArray output;
    const auto said = [&](const QByteArray &line) {
        return ProgramDriver::waitFor(
            [&] {
                bare.waitForReadyRead(20);
                output += bare.readAll();
                return output.contains(QByteArray(line + '\n'));
            },
            kLimitMs);
    };
    Figures figures;
    if (bare.waitForStarted(10000) && said("loaded")) {
        figures.firstPage = settledPssKb(bare.processId());
        // Every tab shown once, ending on the first, as the program's are; each switch confirmed on the screen.
        bool allShown = true;
        for (int i = 1; i <= addresses.size() && allShown; ++i) {
            const int tab = i % int(addresses.size());
            const QImage before = pageArea();
            const QByteArray shown = QByteArray("shown ") + QByteArray::number(tab);
            bare.write(QByteArray(QByteArray("show ") + QByteArray::number(tab) + '\n'));
            allShown = said(shown) && ProgramDriver::waitFor([&] { return pageArea() != before; }, kLimitMs);
        }
        if (allShown)
            figures.allTabs = settledPssKb(bare.processId());
        else
            std::fprintf(stderr, "bench_memory: a tab of the bare program did not show\n");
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
        const bool programFirst = round % 2 == 0;
        Figures program;
        Figures bare;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == programFirst)
                program = measureProgram(home);
            else
                bare = measureBare(QCoreApplication::applicationFilePath(), addresses);
        }
        if (program.allTabs <= 0 || bare.allTabs <= 0) {
            std::fprintf(stderr, "bench_memory: round %d did not load\n", round + 1);
            return 1;
        }
        std::printf("round %d (%s first): first page program %lld kB, bare %lld kB; every tab shown program %lld "
                    "kB, bare %lld kB\n",
                    round + 1, programFirst ? "program" : "bare", program.firstPage, bare.firstPage, program.allTabs,
                    bare.allTabs);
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
