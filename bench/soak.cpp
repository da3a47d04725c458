// bench_soak [MINUTES]: the random automatic trial left alone (default 60 minutes) against a simulator that lists the
// trials in progress, posts a new open trial on top of page 1 of the two chosen categories in turn every 40 s, shows
// no items on the pages past the last, and serves one fault every few minutes: a page that never ends, a gateway error,
// a cut connection and an ended session in turn. Then the day's cap is set: the run waits for the next day, the whole
// process tree's CPU is measured while it waits, and the program's clock is moved past midnight, after which the run
// must go on by itself. Prints the share of posted trials applied for within 10 minutes of their posting, the CPU
// seconds per application, the CPU share while waiting at the cap, the faults served and recovered, the longest time
// without progress and the tree's memory; the last line is "soak ratio <memory at the end / memory five minutes in>".

#include "BenchSupport.h"
#include "ProgramDriver.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

const QStringList kFaultKinds{QStringLiteral("hang"), QStringLiteral("error"), QStringLiteral("reset"),
                              QStringLiteral("logout")};
constexpr qint64 kFaultIntervalMs = 3 * 60 * 1000;
constexpr qint64 kFirstSampleMs = 5 * 60 * 1000;
constexpr int kPostEverySeconds = 40;
constexpr qint64 kFreshLimitSecs = 10 * 60;
constexpr qint64 kCapMeasureMs = 2 * 60 * 1000;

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

// The seconds the program's clock is ahead of this machine's.
bool moveClock(const QString &file, qint64 seconds)
{
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(QByteArray::number(seconds)) > 0 && out.commit();
}

} // namespace

int main(int argc, char **argv)
{
    int minutes = 60;
    if (argc > 1) {
        bool ok = false;
        minutes = QByteArray(argv[1]).toInt(&ok);
        if (!ok || minutes < 1) {
            std::fprintf(stderr, "usage: bench_soak [MINUTES], MINUTES a whole number from 1 (default 60)\n");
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

    QTemporaryDir clockDir;
    const QString clockFile = clockDir.filePath(QStringLiteral("clock"));
    if (!clockDir.isValid() || !moveClock(clockFile, 0)) {
        std::fprintf(stderr, "soak: no clock file\n");
        return 1;
    }

    // Posted into the two categories the run walks, in turn.
    QStringList categories;
    for (const QString &entry : ProgramDriver::kChosen)
        categories << entry.section(u'&', 1);
    ProgramDriver run;
    run.setEnvironment(QStringLiteral("QUILLFINCH_CLOCK_FILE"), clockFile);
    if (!run.prepare({QStringLiteral("--account"), QStringLiteral("qfa:passa"), QStringLiteral("--account"),
                      QStringLiteral("qfb:passb"), QStringLiteral("--login-account"), QStringLiteral("qfa"),
                      QStringLiteral("--in-progress"), QStringLiteral("--post-every"),
                      QString::number(kPostEverySeconds), QStringLiteral("--post-categories"),
                      categories.join(u',')}) ||
        !run.calibrate()) {
        std::fprintf(stderr, "soak: %s\n", qPrintable(run.error()));
        return 1;
    }
    // An ended session every twelve minutes is more than the three login presses an hour that a user's run allows.
    run.setSettings({{QStringLiteral("zhi/loginsperhour"), 8}});
    if (!run.startRandomRun()) {
        std::fprintf(stderr, "soak: %s\n", qPrintable(run.error()));
        return 1;
    }
    const qint64 pid = run.programId();
    TrialSimProcess &sim = run.sim();

    const qint64 totalMs = qint64(minutes) * 60 * 1000;
    // A short run still sees every kind once or more, and its first memory sample at half time.
    const qint64 faultIntervalMs = std::min(kFaultIntervalMs, totalMs / 4);
    const qint64 sampleMs = totalMs >= 6 * 60 * 1000 ? kFirstSampleMs : totalMs / 2;
    std::printf("soak: %d min, a trial posted every %d s, a fault every %lld s, first memory sample at %s\n", minutes,
                kPostEverySeconds, faultIntervalMs / 1000, clockText(sampleMs).constData());
    std::fflush(stdout);

    const QDateTime from = QDateTime::currentDateTime();
    const double cpuFrom = treeCpuSeconds(pid);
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
    const double cpuTo = ended ? cpuFrom : treeCpuSeconds(pid);
    const QDateTime to = QDateTime::currentDateTime();
    const QJsonArray requests = sim.json(QStringLiteral("/__sim/requests")).array();
    const QJsonArray applications = sim.json(QStringLiteral("/__sim/applications")).array();
    const QJsonArray trials = sim.json(QStringLiteral("/__sim/trials")).array();
    const QJsonObject faults = sim.json(QStringLiteral("/__sim/faults")).object();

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
    QHash<int, QDateTime> firstAccepted; // trial id → its first accepted application
    for (const QJsonValue &v : applications) {
        const QJsonObject a = v.toObject();
        const QDateTime at = timeOf(a.value(u"time"));
        if (at < from || at > to)
            continue;
        progress.append(at);
        ++received;
        if (!a.value(u"accepted").toBool())
            continue;
        ++accepted;
        const int trial = a.value(u"trial").toInt();
        if (!firstAccepted.contains(trial) || at < firstAccepted.value(trial))
            firstAccepted.insert(trial, at);
    }
    std::sort(progress.begin(), progress.end());

    // Posted trials that had ten minutes before the end, and those of them applied for within ten minutes.
    int postedTrials = 0;
    int appliedInTime = 0;
    for (const QJsonValue &v : trials) {
        const QJsonObject t = v.toObject();
        if (!t.contains(u"posting"))
            continue;
        const QDateTime at = timeOf(t.value(u"posted"));
        if (at < from || at.secsTo(to) < kFreshLimitSecs)
            continue;
        ++postedTrials;
        const QDateTime applied = firstAccepted.value(t.value(u"id").toInt());
        if (applied.isValid() && at.secsTo(applied) <= kFreshLimitSecs)
            ++appliedInTime;
    }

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
    std::printf("posted trials applied for within 10 min: %d of %d, %.1f %% (goal >= 95 %%)\n", appliedInTime,
                postedTrials, postedTrials ? 100.0 * appliedInTime / postedTrials : 0.0);
    std::printf("CPU seconds per application %.2f\n", accepted ? (cpuTo - cpuFrom) / accepted : 0.0);
    std::fflush(stdout);
    if (ended || !firstPss || *firstPss <= 0) {
        std::fprintf(stderr, "soak: no memory figure, the program did not run to the end\n");
        return 1;
    }

    // The day's cap: one success today is enough, so the next one reaches it and the run waits for midnight.
    const auto newDays = [](const EventLog &events) { return events.stateChangeCount({}, RandomRun::Event::NewDay); };
    const int waitsBefore = run.events().stateChangeCount(RandomRun::State::WaitingForNewDay);
    const int newDaysBefore = newDays(run.events());
    run.setSettings({{QStringLiteral("zhi/daylimit"), 1}});
    const bool capped = run.waitForStateChange(RandomRun::State::WaitingForNewDay, {}, waitsBefore + 1, 10 * 60 * 1000);
    double capShare = -1;
    if (capped) {
        // Settled first: the last page's renderer winds down.
        QTest::qWait(30000);
        const double before = treeCpuSeconds(run.programId());
        QElapsedTimer waited;
        waited.start();
        QTest::qWait(int(kCapMeasureMs));
        capShare = 100.0 * (treeCpuSeconds(run.programId()) - before) / (waited.elapsed() / 1000.0);
        std::printf("waiting at the cap: CPU %.2f %% of a core over %lld s (goal <= 1 %%)\n", capShare,
                    kCapMeasureMs / 1000);
    } else {
        std::printf("waiting at the cap: the run did not wait at the cap\n");
    }

    // Past midnight by the program's own clock, moved and not waited for: the run goes on by itself.
    bool wentOn = false;
    if (capped) {
        const int before = int(sim.json(QStringLiteral("/__sim/applications")).array().size());
        const QDateTime now = QDateTime::currentDateTime();
        moveClock(clockFile, now.secsTo(QDateTime(now.date().addDays(1), QTime(0, 0))) + 30);
        QElapsedTimer movedAt;
        movedAt.start();
        wentOn =
            run.waitForEvents([&](const EventLog &events) { return newDays(events) > newDaysBefore; }, 3 * 60 * 1000) &&
            ProgramDriver::waitFor(
                [&] { return sim.json(QStringLiteral("/__sim/applications")).array().size() > before; }, 5 * 60 * 1000);
        if (wentOn)
            std::printf("after the moved midnight the run went on: an application %.0f s later\n",
                        movedAt.elapsed() / 1000.0);
        else
            std::printf("after the moved midnight the run did not go on\n");
    }
    run.stopProgram();

    std::printf("memory at %s %lld kB, at the end %lld kB\n", clockText(sampleMs).constData(), *firstPss, lastPss);
    std::printf("soak ratio %.3f\n", double(lastPss) / double(*firstPss));
    return capped && wentOn ? 0 : 1;
}
