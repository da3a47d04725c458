// Times the answer lookup by method 1 against a bare HTTP GET of the same item page, in turns in one run against
// the simulator (the lookup first in every other round). Last line: "answer_lookup ratio <lookup / bare GET>"
// (medians).

#include "BenchSupport.h"
#include "answer/AnswerLookup.h"
#include "web/PageFetch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The GET as plainly as Qt does it: a manager, a request, the body.
QByteArray bareGet(const QUrl &url)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    delete reply;
    return body;
}

double median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return double(values[values.size() / 2]);
}

// As in the program without the "debug" and "dbgview" markers: progress lines go nowhere.
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// What a side left for later (replies and managers deleted late, their threads' ends) is done inside its own
// time, so that it is not counted to the side that runs next.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

int fail(const char *message)
{
    std::fprintf(stderr, "bench_answer_lookup: %s\n", message);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // No display: the lookup fetches over the network only.
    BenchEnvironment environment;
    if (!environment.ensure())
        return fail("no private folders");
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("cxauto.xdv"));

    QProcess sim;
    sim.start(QStringLiteral(QF_BIN_DIR "/trialsim"),
              {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--write-config"), config});
    QString base;
    static const QRegularExpression listening(QStringLiteral("listening on (\\S+)"));
    // A loaded machine may take seconds to start it: wait for its line, not for the first quiet moment.
    QString output;
    QElapsedTimer started;
    started.start();
    while (base.isEmpty() && started.elapsed() < 30000 && sim.state() != QProcess::NotRunning) {
        sim.waitForReadyRead(200);
        output += QString::fromUtf8(sim.readAllStandardOutput());
        const auto match = listening.match(output);
        if (match.hasMatch())
            base = match.captured(1);
    }
    if (base.isEmpty())
        return fail("the simulator did not start");
    QSettings settings(config, QSettings::IniFormat);
    const QStringList itemPrefixes{settings.value(QStringLiteral("main/tmallprefix")).toString(),
                                   settings.value(QStringLiteral("main/taobaoprefix")).toString()};

    QJsonObject trial;
    for (const QJsonValue &v : QJsonDocument::fromJson(bareGet(QUrl(base + QStringLiteral("/__sim/trials")))).array()) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("state")).toString() == u"open" &&
            o.value(QStringLiteral("shape")).toString() == u"plain") {
            trial = o;
            break;
        }
    }
    if (trial.isEmpty())
        return fail("no open trial with a plain attribute list");
    QString trialHtml;
    {
        QEventLoop loop;
        PageFetch::fetch(
            trial.value(QStringLiteral("url")).toString(), &loop,
            [&](const QString &page) {
                trialHtml = page;
                loop.quit();
            },
            30000);
        loop.exec();
    }
    const QUrl item(trial.value(QStringLiteral("item")).toString());

    AnswerLookup::Fetchers fetchers;
    fetchers.plain = [](const QString &address, QObject *context, AnswerLookup::Reply reply) {
        PageFetch::fetch(address, context, std::move(reply), 30000);
    };

    constexpr int kRounds = 300;
    std::vector<qint64> lookupNs;
    std::vector<qint64> getNs;
    QElapsedTimer timer;
    const QString expected = trial.value(QStringLiteral("answer")).toString();
    const auto timeLookup = [&]() -> qint64 {
        AnswerLookup lookup(fetchers);
        lookup.setItemPrefixes(itemPrefixes);
        AnswerLookupResult result;
        QEventLoop loop;
        QObject::connect(&lookup, &AnswerLookup::finished, &loop, [&](const AnswerLookupResult &found) {
            result = found;
            loop.quit();
        });
        timer.start();
        lookup.start(trialHtml, 1);
        loop.exec();
        settle();
        const qint64 ns = timer.nsecsElapsed();
        return result.accepted && result.answer == expected ? ns : -1;
    };
    const auto timeGet = [&]() -> qint64 {
        timer.start();
        const bool got = !bareGet(item).isEmpty();
        settle();
        const qint64 ns = timer.nsecsElapsed();
        return got ? ns : -1;
    };
    for (int i = 0; i < kRounds + 20; ++i) {
        qint64 lookupTime = -1;
        qint64 getTime = -1;
        if (i % 2 == 0) {
            lookupTime = timeLookup();
            getTime = timeGet();
        } else {
            getTime = timeGet();
            lookupTime = timeLookup();
        }
        if (lookupTime < 0)
            return fail("the lookup did not find the expected answer");
        if (getTime < 0)
            return fail("the bare GET returned nothing");
        if (i >= 20) { // the first rounds warm up sockets and caches
            lookupNs.push_back(lookupTime);
            getNs.push_back(getTime);
        }
    }
    sim.terminate();
    sim.waitForFinished(5000);

    const double lookupMedian = median(lookupNs);
    const double getMedian = median(getNs);
    std::printf("lookup by method 1: median %.3f ms over %d rounds\n", lookupMedian / 1e6, kRounds);
    std::printf("bare GET:           median %.3f ms over %d rounds\n", getMedian / 1e6, kRounds);
    std::printf("answer_lookup ratio %.3f\n", lookupMedian / getMedian);
    return 0;
}
