#include "DisplaySize.h"
#include "ProgramDriver.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// The random automatic trial as a user runs it: the program with its own folder written by the simulator, the
// random tab chosen, two categories ticked in the chooser, automatic login on. The tab logs in, applies across
// both categories unattended and sets each category aside for the day once its trials are over, then waits for the
// next day with the user's choice as it was.
class TestZhiRun : public QObject
{
    Q_OBJECT

private:
    static constexpr int kPauseMs = 500;
    ProgramDriver m_run;
    QStringList m_firstAccountTrials; // sorted addresses qfa applied for in the random run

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
        QVERIFY2(m_run.startRandomRun(), qPrintable(m_run.error()));

        // Unattended from here: both categories walked to their ended trials, then the wait for the next day.
        QVERIFY(m_run.waitForLog(QStringLiteral("-> waiting for the next day (trials over today)"), 1, 600000));
        // Each category was set aside once, and the run waits: it did not end, and the choice stays as it was.
        for (const QString &entry : ProgramDriver::kChosen)
            QCOMPARE(m_run.logCount(QStringLiteral("该商品种类的试用已经结束,今天不再试用:") + entry), 1);
        QTest::qWait(3 * kPauseMs);
        QCOMPARE(m_run.logCount(QStringLiteral("-> ended")), 0);
        QCOMPARE(m_run.logCount(QStringLiteral("-> waiting for the next day")), 1);
        QCOMPARE(m_run.storedChoice(), ProgramDriver::kChosen);
        QVERIFY(m_run.log().contains(QStringLiteral("已经成功登录到淘宝")));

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
        int storedCount = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("zhirun"));
            db.setDatabaseName(m_run.databasePath());
            QVERIFY(db.open());
            QSqlQuery rows(db);
            QVERIFY(rows.exec(QStringLiteral("select murl, muser, mstate, mdate from tbUser")));
            while (rows.next()) {
                QCOMPARE(rows.value(1).toString(), QStringLiteral("qfa"));
                QCOMPARE(rows.value(2).toString(), QStringLiteral("申请成功"));
                QCOMPARE(rows.value(3).toString(), today);
                recorded << rows.value(0).toString();
            }
            QSqlQuery count(db);
            QVERIFY(count.prepare(QStringLiteral("select mscu from tbResult where mdate = ?")));
            count.addBindValue(today);
            QVERIFY(count.exec() && count.next());
            storedCount = count.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("zhirun"));
        received.sort();
        recorded.sort();
        QCOMPARE(recorded, received);
        QCOMPARE(storedCount, int(recorded.size()));

        QVERIFY(m_run.stopProgram());
        m_firstAccountTrials = received;
        onFailure.dismiss();
    }

    // The next day's use of the run: account qfb logs in and the sync tab replays qfa's successful addresses
    // through the manual tab; the simulator records each of them for qfb.
    void replayOfTheRunForAnotherAccount()
    {
        if (m_firstAccountTrials.isEmpty())
            QSKIP("needs the random run's records");
        auto onFailure = qScopeGuard([this] { qWarning().noquote() << m_run.log().right(8000); });
        m_run.setLoginAccount(QStringLiteral("qfb"), QStringLiteral("passb"));
        const qsizetype logBefore = m_run.log().size();
        auto replayLog = [&] { return m_run.log().mid(logBefore); };
        QVERIFY2(m_run.startProgram(), qPrintable(m_run.error()));
        QTRY_VERIFY_WITH_TIMEOUT(replayLog().contains(QStringLiteral("登录名: \"qfb\"")), 60000);

        QVERIFY2(m_run.startSync(), qPrintable(m_run.error()));

        // Each address is loaded once and finished once.
        const int n = int(m_firstAccountTrials.size());
        QTRY_COMPARE_WITH_TIMEOUT(int(replayLog().count(QStringLiteral("计数:"))), n, n * 20000 + 30000);
        const QString text = replayLog();
        for (const QString &address : std::as_const(m_firstAccountTrials))
            QVERIFY2(text.contains(QStringLiteral("同步的网址: \"") + address + u'"'), qPrintable(address));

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
        QCOMPARE(second, m_firstAccountTrials);
        QVERIFY(m_run.stopProgram());
        onFailure.dismiss();
    }
};

QTEST_MAIN(TestZhiRun)
#include "tst_zhirun.moc"
