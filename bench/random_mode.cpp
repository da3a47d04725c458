// bench_random_mode: the random automatic trial runs unattended against the simulator for a fixed number of items;
// the figure is the items per minute divided by the rate its fixed pauses alone would allow. Those pauses are the
// program's own: the run's timings as it reads them from the settings it ran with, and the worker's fixed seconds.

#include "BenchSupport.h"
#include "ProgramDriver.h"
#include "automation/ClickWorker.h"
#include "core/Settings.h"
#include "model/RandomRun.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QDateTime>

#include <cstdio>
#include <memory>

namespace {

constexpr int kItems = 12;

// The fixed time the run spends on its own, in seconds.
struct Floor
{
    double item = 0;        // the grid pause before a click and the worker's second before it
    double application = 0; // the worker's apply sequence at its shortest
    double page = 0;        // a new category page: one more grid pause without an item
};

// Read from the program folder the program ran with, the way the program reads it.
Floor floorOf(const QString &programFolder)
{
    const std::unique_ptr<Platform> platform = Platform::createNative();
    Settings settings(programFolder, *platform);
    settings.load();
    const RandomRun::Timings timings = RandomRun::timingsFromSettings(settings);
    const double second = ClickWorker::kSecondMs / 1000.0;
    return {timings.gridPauseMs / 1000.0 + ClickWorker::kClickSeconds * second,
            ClickWorker::kApplySequenceSeconds * second, timings.gridPauseMs / 1000.0};
}

} // namespace

int main(int argc, char **argv)
{
    BenchDisplay display;
    BenchEnvironment environment;
    if (!display.ensure() || !environment.ensure()) {
        std::fprintf(stderr, "random_mode: no display and no Xvfb, or no private folders\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);

    ProgramDriver run;
    if (!run.prepare() || !run.calibrate() || !run.startRandomRun()) {
        std::fprintf(stderr, "random_mode: %s\n", qPrintable(run.error()));
        return 1;
    }

    // Each item opened by a grid click logs its address (EventLine::LinkOpened).
    const QString opened = QString::fromUtf8(EventLine::LinkOpened);
    auto itemTimes = [&](const EventLog &events) {
        QList<QDateTime> times;
        for (const EventLog::Line &line : events.lines()) {
            if (EventLog::is(line, opened))
                times.append(line.time());
        }
        return times;
    };
    if (!run.waitForEvents([&](const EventLog &events) { return itemTimes(events).size() > kItems; }, 15 * 60 * 1000)) {
        std::fprintf(stderr, "random_mode: fewer than %d items in 15 minutes\n", kItems + 1);
        return 1;
    }
    run.stopProgram();

    const EventLog events = run.events();
    const QList<QDateTime> items = itemTimes(events);
    const QDateTime from = items.at(0);
    const QDateTime to = items.at(kItems);
    int applications = 0;
    int pages = 0;
    // Each item's time to the next one, with what came between: where the time over the floor went.
    QString steps;
    int item = 0;
    for (const EventLog::Line &line : events.lines()) {
        const QDateTime time = line.time();
        if (time < from || time >= to)
            continue;
        if (EventLog::is(line, opened) && item < kItems) {
            const double seconds = items.at(item).msecsTo(items.at(item + 1)) / 1000.0;
            steps += QStringLiteral("\n  item %1: %2 s").arg(item + 1).arg(seconds);
            ++item;
        } else if (EventLog::is(line, QString::fromUtf8(EventLine::LastFinish))) {
            ++applications;
            steps += QStringLiteral(", applied");
        } else if (EventLog::is(line, QString::fromUtf8(EventLine::CategoryPicked))) {
            ++pages;
            steps += QStringLiteral(", new page");
        }
    }
    std::printf("items:%s\n", qPrintable(steps));
    const double elapsedS = from.msecsTo(to) / 1000.0;
    const Floor floor = floorOf(run.homePath());
    std::printf("floor per item %.1f s, per application %.1f s, per new page %.1f s\n", floor.item, floor.application,
                floor.page);
    const double floorS = kItems * floor.item + applications * floor.application + pages * floor.page;
    const double perMinute = kItems * 60.0 / elapsedS;
    const double floorPerMinute = kItems * 60.0 / floorS;
    std::printf("items %d, applications %d, new pages %d, %.1f s (floor %.1f s)\n", kItems, applications, pages,
                elapsedS, floorS);
    std::printf("items per minute %.2f, floor %.2f\n", perMinute, floorPerMinute);
    std::printf("random_mode ratio %.3f\n", perMinute / floorPerMinute);
    return 0;
}
