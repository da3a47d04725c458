// bench_random_mode: the random automatic trial runs unattended against the simulator for a fixed number of items;
// the figure is the items per minute divided by the rate its fixed sleeps and waits alone would allow.

#include "BenchSupport.h"
#include "ProgramDriver.h"

#include <QApplication>
#include <QDateTime>
#include <QRegularExpression>

#include <cstdio>

namespace {

constexpr int kItems = 12;
// Fixed time per item: the grid step's pause and the worker's second before its click.
constexpr double kItemFloorS = 2.0 + 1.0;
// And per application: the worker's second before the sequence, its two one-second polls and the second
// before closing the notice.
constexpr double kApplicationFloorS = 4.0;
// A new category page costs one more grid pause without an item.
constexpr double kPageFloorS = 2.0;

struct LogLine
{
    QDateTime time;
    QString text;
};

QList<LogLine> logLines(const QString &log)
{
    static const QRegularExpression stamp(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}) (.*)$"));
    QList<LogLine> lines;
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = stamp.match(line);
        if (m.hasMatch())
            lines.append(
                {QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")), m.captured(2)});
    }
    return lines;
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

    // Each item opened by a grid click logs its address with "url*******".
    const QString opened = QStringLiteral("url*******");
    auto itemTimes = [&] {
        QList<QDateTime> times;
        for (const LogLine &line : logLines(run.log())) {
            if (line.text.contains(opened))
                times.append(line.time);
        }
        return times;
    };
    if (!ProgramDriver::waitFor([&] { return itemTimes().size() > kItems; }, 15 * 60 * 1000)) {
        std::fprintf(stderr, "random_mode: fewer than %d items in 15 minutes\n", kItems + 1);
        return 1;
    }
    run.stopProgram();

    const QList<LogLine> lines = logLines(run.log());
    const QList<QDateTime> items = itemTimes();
    const QDateTime from = items.at(0);
    const QDateTime to = items.at(kItems);
    int applications = 0;
    int pages = 0;
    for (const LogLine &line : lines) {
        if (line.time < from || line.time >= to)
            continue;
        if (line.text.contains(QStringLiteral("最后结束时间")))
            ++applications;
        else if (line.text.contains(QStringLiteral("cat_id随机id为")))
            ++pages;
    }
    const double elapsedS = from.msecsTo(to) / 1000.0;
    const double floorS = kItems * kItemFloorS + applications * kApplicationFloorS + pages * kPageFloorS;
    const double perMinute = kItems * 60.0 / elapsedS;
    const double floorPerMinute = kItems * 60.0 / floorS;
    std::printf("items %d, applications %d, new pages %d, %.1f s (floor %.1f s)\n", kItems, applications, pages,
                elapsedS, floorS);
    std::printf("items per minute %.2f, floor %.2f\n", perMinute, floorPerMinute);
    std::printf("random_mode ratio %.3f\n", perMinute / floorPerMinute);
    return 0;
}
