#include "DisplaySize.h"
#include "ProgramDriver.h"

#include "core/EventLines.h"
#include "persistence/ResultDatabase.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

// The random automatic trial as a user runs it: the program with its own folder written by the simulator, the
// random tab chosen, two categories ticked in the chooser, automatic login on. The tab logs in, applies across
// both categories unattended and sets each category aside for the day once its trials are over, then waits for the
// next day with the user's choice as it was.
class TestRandomRun : public QObject
{
    Q_OBJECT

private:
    using State = RandomRun::State;
    using Event = RandomRun::Event;
    static constexpr int kPauseMs = 500;
    ProgramDriver m_run;
    bool m_calibrated = false;

    // The sorted addresses of qfa's successful applications of today in tbUser.
    QStringList firstAccountTrials() const
    {
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QStringList addresses;
        for (const ProgramDriver::Record &r : m_run.records()) {
            if (r.account == u"qfa" && r.state == u"申请成功" && r.date == today)
                addresses << r.address;
        }
        addresses.sort();
        return addresses;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(displayFitsProgram(), kDisplayTooSmall);
        QVERIFY2(m_run.prepare(), qPrintable(m_run.error()));
        // The list page settles well within these pauses; the walk's default two seconds only cost time here.
        m_run.setSettings(
            {{QStringLiteral("zhi/gridpausems"), kPauseMs}, {QStringLiteral("zhi/backpausems"), kPauseMs}});
    }

    void randomTrialAcrossTwoCategories()
    {
        auto onFailure = qScopeGuard([this] { qWarning().noquote() << m_run.log().right(8000); });
        QVERIFY2(m_run.calibrate(), qPrintable(m_run.error()));
        m_calibrated = true;
        QVERIFY2(m_run.startRandomRun(), qPrintable(m_run.error()));

        // Unattended from here: both categories walked to their ended trials, then the wait for the next day.
        QVERIFY(m_run.waitForStateChange(State::WaitingForNewDay, Event::TrialsOverToday, 1, 600000));
        // Each category was set aside once, and the run waits: it did not end, and the choice stays as it was.
        for (const QString &entry : ProgramDriver::kChosen)
            QCOMPARE(m_run.events().events(EventLine::CategoryEnded).count(EventLine::CategoryEnded + entry), 1);
        QTest::qWait(3 * kPauseMs);
        const EventLog events = m_run.events();
        QCOMPARE(events.stateChangeCount(State::Ended), 0);
        QCOMPARE(events.stateChangeCount(State::WaitingForNewDay), 1);
        QCOMPARE(m_run.storedChoice(), ProgramDriver::kChosen);
        QVERIFY(events.count(EventLine::LoggedIn) > 0);

        // Every application the simulator received is one success record of the account in tbUser.
        QMap<int, QJsonObject> trials;
        for (const QJsonValue &t : m_run.sim().json(QStringLiteral("/__sim/trials")).array())
            trials.insert(t[u"id"].toInt(), t.toObject());
        QStringList received;
        QSet<int> categories;
        int accepted = 0;
        for (const QJsonValue &a : m_run.sim().json(QStringLiteral("/__sim/applications")).array()) {
            QCOMPARE(a[u"account"].toString(), QStringLiteral("qfa"));
            const QJsonObject trial = trials.value(a[u"trial"].toInt());
            received << trial[u"url"].toString();
            categories << trial[u"category"].toInt();
            accepted += a[u"accepted"].toBool() ? 1 : 0;
        }
        QCOMPARE(categories, (QSet<int>{10902, 10403}));
        QVERIFY2(accepted >= 6, qPrintable(QStringLiteral("%1 accepted").arg(accepted)));

        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QStringList recorded;
        for (const ProgramDriver::Record &r : m_run.records()) {
            QCOMPARE(r.account, QStringLiteral("qfa"));
            QCOMPARE(r.state, QStringLiteral("申请成功"));
            QCOMPARE(r.date, today);
            recorded << r.address;
        }
        received.sort();
        recorded.sort();
        QCOMPARE(recorded, received);
        QCOMPARE(m_run.dailyCount(QDate::currentDate()), int(recorded.size()));

        QVERIFY(m_run.stopProgram());
        onFailure.dismiss();
    }

    // The next day's use of the run: account qfb logs in and the sync tab replays qfa's successful addresses
    // through the manual tab; the simulator records each of them for qfb. After the random run those are its
    // records; alone, the test records three of the simulator's open trials for qfa itself.
    void replayOfTheRunForAnotherAccount()
    {
        auto onFailure = qScopeGuard([this] { qWarning().noquote() << m_run.log().right(8000); });
        if (!m_calibrated) {
            QVERIFY2(m_run.calibrate(), qPrintable(m_run.error()));
            m_calibrated = true;
        }
        if (firstAccountTrials().isEmpty())
            seedFirstAccountRecords(3);
        const QStringList firstAccountTrials = this->firstAccountTrials();
        QVERIFY(!firstAccountTrials.isEmpty());

        m_run.setLoginAccount(QStringLiteral("qfb"), QStringLiteral("passb"));
        const qsizetype logBefore = m_run.log().size();
        auto replay = [&] { return EventLog(m_run.log().mid(logBefore)); };
        QVERIFY2(m_run.startProgram(), qPrintable(m_run.error()));
        QTRY_VERIFY_WITH_TIMEOUT(replay().count(EventLine::LoggedIn) > 0, 60000);

        QVERIFY2(m_run.startSync(), qPrintable(m_run.error()));

        // Each address is loaded once and finished once, under qfb's name.
        const int n = int(firstAccountTrials.size());
        auto finished = [&] {
            const EventLog events = replay();
            return events.count(EventLine::Applied) + events.count(EventLine::ApplyFailed);
        };
        QTRY_COMPARE_WITH_TIMEOUT(finished(), n, n * 20000 + 30000);
        const EventLog events = replay();
        for (const QString &address : firstAccountTrials)
            QVERIFY2(events.count(EventLine::SyncAddress + QStringLiteral(" \"") + address + u'"') > 0,
                     qPrintable(address));
        QStringList secondRecorded;
        for (const ProgramDriver::Record &r : m_run.records()) {
            if (r.account == u"qfb")
                secondRecorded << r.address;
        }
        secondRecorded.sort();
        QCOMPARE(secondRecorded, firstAccountTrials);

        // What the simulator received for qfb are exactly qfa's trials, each applied again under qfb's name.
        QMap<int, QString> urls;
        for (const QJsonValue &t : m_run.sim().json(QStringLiteral("/__sim/trials")).array())
            urls.insert(t[u"id"].toInt(), t[u"url"].toString());
        QStringList second;
        for (const QJsonValue &a : m_run.sim().json(QStringLiteral("/__sim/applications")).array()) {
            if (a[u"account"].toString() != QLatin1String("qfb"))
                continue;
            QVERIFY(a[u"accepted"].toBool());
            second << urls.value(a[u"trial"].toInt());
        }
        second.sort();
        QCOMPARE(second, firstAccountTrials);
        QVERIFY(m_run.stopProgram());
        onFailure.dismiss();
    }

private:
    // Records successful applications of qfa for today, as the random run leaves them: trials the simulator has
    // open, whose answers its item pages give plainly.
    void seedFirstAccountRecords(int count)
    {
        QVERIFY(ResultDatabase::openDatabase(m_run.appDataPath(), m_run.homePath()));
        auto closing = qScopeGuard([] { ResultDatabase::close(); });
        int seeded = 0;
        for (const QJsonValue &t : m_run.sim().trials()) {
            const QString shape = t[u"shape"].toString();
            if (seeded == count || t[u"state"].toString() != u"open" || (shape != u"plain" && shape != u"nbsp"))
                continue;
            QVERIFY(ResultDatabase::recordApplication(t[u"title"].toString(), t[u"url"].toString(),
                                                      QStringLiteral("qfa"), QDate::currentDate(), 1));
            ++seeded;
        }
        QCOMPARE(seeded, count);
    }
};

QTEST_MAIN(TestRandomRun)
#include "tst_randomrun.moc"
