// bench_soak [MINUTES]: the random automatic trial left running against the simulator (default 30 minutes) while
// the simulator serves one fault every few minutes: a page that never ends, a gateway error, a cut connection and
// an ended session in turn. Prints the applications per hour, the faults served and recovered, the longest time
// without progress and the whole process tree's memory; the last line is "soak ratio <memory at the end / memory
// five minutes in>".

#include "BenchSupport.h"
#include "ProgramDriver.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

const QStringList kFaultKinds{QStringLiteral("hang"), QStringLiteral("error"), QStringLiteral("reset"),
                              QStringLiteral("logout")};
constexpr qint64 kFaultIntervalMs = 3 * 60 * 1000;
constexpr qint64 kFirstSampleMs = 5 * 60 * 1000;

QDateTime timeOf(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

// The tree's memory at one moment, as the median of a few readings a second apart: a page load in between moves a
// single reading by several per cent.
qint64 pssSampleKb(qint64 root)
{
    std::vector<double> readings;
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            QTest::qWait(1000);
        readings.push_back(double(treePssKb(root)));
    }
    return qint64(medianOf(readings));
}

// Minutes and seconds since the start, for the lines that tell the run as it goes.
QByteArray clockText(qint64 ms)
{
    return QStringLiteral("%1:%2").arg(ms / 60000).arg(ms / 1000 % 60, 2, 10, QLatin1Char('0')).toLatin1();
}

} // namespace

int main(int argc, char **argv)
{
    int minutes = 30;
    if (argc > 1) {
        bool ok = false;
        minutes = QByteArray(argv[1]).toInt(&ok);
        if (!ok || minutes < 1) {
            std::fprintf(stderr, "usage: bench_soak [MINUTES], MINUTES a whole number from 1 (default 30)\n");
            return 2;
        }
    }
    BenchDisplay display;
    BenchEnvironment environment;
    if (!display.ensure() || !environment.ensure()) {
        std::fprintf(stderr, "soak: no display and no Xvfb, or no private folders\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);

    // The chosen categories' trials never end in the endless simulator, so the walk never runs out of them, and
    // every application can be made again, so the applications do not dry up either.
    ProgramDriver run;
    if (!run.prepare({QStringLiteral("--account"), QStringLiteral("qfa:passa"), QStringLiteral("--account"),
                      QStringLiteral("qfb:passb"), QStringLiteral("--login-account"), QStringLiteral("qfa"),
                      QStringLiteral("--endless")}) ||
        !run.calibrate() || !run.startRandomRun()) {
        std::fprintf(stderr, "soak: %s\n", qPrintable(run.error()));
        return 1;
    }
    const qint64 pid = run.programId();
    TrialSimProcess &sim = run.sim();

    const qint64 totalMs = qint64(minutes) * 60 * 1000;
    // A short run still sees every kind once or more, and its first memory sample at half time.
    const qint64 faultIntervalMs = std::min(kFaultIntervalMs, totalMs / 4);
    const qint64 sampleMs = totalMs >= 6 * 60 * 1000 ? kFirstSampleMs : totalMs / 2;
    std::printf("soak: %d min, a fault every %lld s, first memory sample at %s\n", minutes, faultIntervalMs / 1000,
                clockText(sampleMs).constData());
    std::fflush(stdout);

    const QDateTime from = QDateTime::currentDateTime();
    QElapsedTimer clock;
    clock.start();
    int posted = 0;
    std::optional<qint64> firstPss;
    bool ended = false;
    while (clock.elapsed() < totalMs) {
        const qint64 nextFault = (posted + 1) * faultIntervalMs;
        const qint64 next = std::min({nextFault, firstPss ? totalMs : sampleMs, totalMs});
        ProgramDriver::waitFor([&] { return clock.elapsed() >= next || run.programId() == 0; }, int(next));
        if (run.programId() == 0) {
            std::printf("soak: the program ended by itself at %s\n", clockText(clock.elapsed()).constData());
            ended = true;
            break;
        }
        if (!firstPss && clock.elapsed() >= sampleMs) {
            const qint64 at = clock.elapsed();
            firstPss = pssSampleKb(pid);
            std::printf("%s memory %lld kB\n", clockText(at).constData(), *firstPss);
        }
        if (clock.elapsed() >= nextFault && nextFault < totalMs) {
            const QString kind = kFaultKinds.at(posted % kFaultKinds.size());
            const int status = sim.post(u"/__sim/fault?after=1&kind=" % kind, {}).status;
            std::printf("%s fault %s posted%s\n", clockText(clock.elapsed()).constData(), qPrintable(kind),
                        status == 200 ? "" : " (refused)");
            ++posted;
        }
        std::fflush(stdout);
    }
    const qint64 lastPss = ended ? 0 : pssSampleKb(pid);
    const QDateTime to = QDateTime::currentDateTime();
    const QJsonArray requests = sim.json(QStringLiteral("/__sim/requests")).array();
    const QJsonArray applications = sim.json(QStringLiteral("/__sim/applications")).array();
    const QJsonObject faults = sim.json(QStringLiteral("/__sim/faults")).object();
    run.stopProgram();

    // Progress: a trial page the program asked for and got, or an application the simulator received.
    QList<QDateTime> progress;
    int trialPages = 0;
    for (const QJsonValue &v : requests) {
        const QJsonObject r = v.toObject();
        const QDateTime at = timeOf(r.value(u"time"));
        if (r.value(u"path").toString() == u"/item.htm" && r.value(u"answer").toString() == u"page" && at >= from) {
            progress.append(at);
            ++trialPages;
        }
    }
    int received = 0;
    int accepted = 0;
    for (const QJsonValue &v : applications) {
        const QDateTime at = timeOf(v.toObject().value(u"time"));
        if (at < from)
            continue;
        progress.append(at);
        ++received;
        if (v.toObject().value(u"accepted").toBool())
            ++accepted;
    }
    std::sort(progress.begin(), progress.end());

    // The longest stretch without progress from the first progress on, a stall up to the end included.
    qint64 longestMs = progress.isEmpty() ? from.msecsTo(to) : 0;
    for (qsizetype i = 0; i < progress.size(); ++i)
        longestMs = std::max(longestMs, progress.at(i).msecsTo(i + 1 < progress.size() ? progress.at(i + 1) : to));

    const QJsonArray served = faults.value(u"served").toArray();
    int recovered = 0;
    for (const QJsonValue &v : served) {
        const QJsonObject fault = v.toObject();
        const QDateTime at = timeOf(fault.value(u"servedAt"));
        const auto after = std::upper_bound(progress.cbegin(), progress.cend(), at);
        QByteArray outcome = "not recovered";
        if (after != progress.cend()) {
            ++recovered;
            outcome = "recovered after " + QByteArray::number(at.msecsTo(*after) / 1000.0, 'f', 1) + " s";
        }
        std::printf("fault %s served at %s on %s: %s\n", qPrintable(fault.value(u"kind").toString()),
                    clockText(from.msecsTo(at)).constData(), qPrintable(fault.value(u"url").toString()),
                    outcome.constData());
    }

    const double hours = from.msecsTo(to) / 3600000.0;
    std::printf("%d trial pages, %d applications received, %d accepted in %.1f min\n", trialPages, received, accepted,
                hours * 60);
    std::printf("applications per hour %.1f\n", accepted / hours);
    std::printf("faults posted %d, served %d, recovered %d\n", posted, int(served.size()), recovered);
    std::printf("longest time without progress %.0f s\n", longestMs / 1000.0);
    if (ended || !firstPss || *firstPss <= 0) {
        std::fprintf(stderr, "soak: no memory figure, the program did not run to the end\n");
        return 1;
    }
    std::printf("memory at %s %lld kB, at the end %lld kB\n", clockText(sampleMs).constData(), *firstPss, lastPss);
    std::printf("soak ratio %.3f\n", double(lastPss) / double(*firstPss));
    return 0;
}
