#include "core/LocalClock.h"
#include "persistence/ResultDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The result database: where it opens, today's row, the purge, and the records other parts write.
class TestResultDatabase : public QObject
{
    Q_OBJECT

private:
    const QDate m_today{2026, 12, 16};

    static QStringList rows(const QString &statement)
    {
        QSqlQuery query(ResultDatabase::connection());
        if (!query.exec(statement))
            return {QStringLiteral("error")};
        QStringList result;
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << query.value(i).toString();
            result << fields.join(QLatin1Char('|'));
        }
        return result;
    }

    // Five applications of three accounts on two days, for the sync tab's reads.
    static void insertSyncRows()
    {
        const QDate day{2026, 12, 15};
        const QString quoted = QStringLiteral("o'brien");
        QVERIFY(ResultDatabase::recordApplication(QStringLiteral("t1"), QStringLiteral("u1"), quoted, day, 1));
        QVERIFY(
            ResultDatabase::recordApplication(QStringLiteral("t2"), QStringLiteral("u2"), QStringLiteral("A"), day, 1));
        QVERIFY(
            ResultDatabase::recordApplication(QStringLiteral("t3"), QStringLiteral("u3"), quoted, day.addDays(-1), 1));
        QVERIFY(ResultDatabase::recordApplication(QStringLiteral("t4"), QStringLiteral("u4"), quoted, day, 0));
        QVERIFY(ResultDatabase::recordApplication(QStringLiteral("t5"), QStringLiteral("u5"),
                                                  QStringLiteral("x' or '1'='1"), day, 1));
    }

private slots:
    void cleanup() { ResultDatabase::close(); }

    void firstAndSecondStartOfADay()
    {
        QTemporaryDir appData;
        QTemporaryDir program;
        QVERIFY(ResultDatabase::openDatabase(appData.path(), program.path(), m_today));
        QCOMPARE(ResultDatabase::databasePath(), appData.filePath(QStringLiteral("QuillfinchS/mlauicens.dll")));
        QCOMPARE(ResultDatabase::dailySuccess(m_today), std::optional<int>(0));
        QCOMPARE(rows(QStringLiteral("select mdate,mscu,merr from tbResult")),
                 QStringList{QStringLiteral("2026-12-16|0|0")});
        QCOMPARE(rows(QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite%' "
                                     "order by name")),
                 (QStringList{QStringLiteral("tbResult"), QStringLiteral("tbUser"), QStringLiteral("tberrans")}));
        for (int i = 0; i < 3; ++i)
            ResultDatabase::updateDailySuccess(m_today);
        QSqlQuery(ResultDatabase::connection()).exec(QStringLiteral("update tbResult set merr=5"));
        ResultDatabase::close();

        // A second start the same day continues from the stored count and resets the failures; its successes add to
        // the stored count (a tab counting from zero never lowers it).
        QVERIFY(ResultDatabase::openDatabase(appData.path(), program.path(), m_today));
        QCOMPARE(ResultDatabase::dailySuccess(m_today), std::optional<int>(3));
        ResultDatabase::updateDailySuccess(m_today);
        ResultDatabase::close();
        QVERIFY(ResultDatabase::openDatabase(appData.path(), program.path(), m_today));
        QCOMPARE(ResultDatabase::dailySuccess(m_today), std::optional<int>(4));
        QCOMPARE(ResultDatabase::dailySuccess(m_today).value_or(-1), 4);
        QCOMPARE(ResultDatabase::dailySuccess(m_today.addDays(-1)).value_or(-1), 0);
        QCOMPARE(rows(QStringLiteral("select mdate,mscu,merr from tbResult")),
                 QStringList{QStringLiteral("2026-12-16|4|0")});
        ResultDatabase::close();

        // The next day starts at 0 with a row of its own.
        QVERIFY(ResultDatabase::openDatabase(appData.path(), program.path(), m_today.addDays(1)));
        QCOMPARE(ResultDatabase::dailySuccess(m_today.addDays(1)), std::optional<int>(0));
        QCOMPARE(rows(QStringLiteral("select count(*) from tbResult")), QStringList{QStringLiteral("2")});
    }

    void updateMakesTheDaysRowWhenMissing_data()
    {
        QTest::addColumn<QString>("before");        // a statement run after the start, or nothing
        QTest::addColumn<QList<int>>("updateDays"); // days after the start, one success each
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("same day") << QString() << QList<int>{0, 0} << QStringList{QStringLiteral("2026-12-16|2")};
        QTest::newRow("past midnight: the new day counts from 0")
            << QString() << QList<int>{0, 1, 1}
            << QStringList{QStringLiteral("2026-12-16|1"), QStringLiteral("2026-12-17|2")};
        QTest::newRow("two midnights") << QString() << QList<int>{1, 2}
                                       << QStringList{QStringLiteral("2026-12-16|0"), QStringLiteral("2026-12-17|1"),
                                                      QStringLiteral("2026-12-18|1")};
        QTest::newRow("today's row gone")
            << QStringLiteral("delete from tbResult") << QList<int>{0} << QStringList{QStringLiteral("2026-12-16|1")};
    }
    // A run that goes on past midnight counts on the new day's row, made by the update; no success is lost, and the
    // earlier day keeps its count.
    void updateMakesTheDaysRowWhenMissing()
    {
        QFETCH(QString, before);
        QFETCH(QList<int>, updateDays);
        QFETCH(QStringList, rows);
        QTemporaryDir appData;
        QVERIFY(ResultDatabase::openDatabase(appData.path(), appData.path(), m_today));
        if (!before.isEmpty())
            QVERIFY(QSqlQuery(ResultDatabase::connection()).exec(before));
        for (int day : updateDays)
            QVERIFY(ResultDatabase::updateDailySuccess(m_today.addDays(day)));
        QCOMPARE(this->rows(QStringLiteral("select mdate,mscu from tbResult order by mdate")), rows);
        QCOMPARE(this->rows(QStringLiteral("select count(*) from tbResult where merr<>0")),
                 QStringList{QStringLiteral("0")});
    }

    void unreadableCountIsNoCount_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("closed database") << QStringLiteral("closed");
        QTest::newRow("table gone") << QStringLiteral("dropped");
    }
    // A database error is told apart from a day without successes, and an update then reports that it failed.
    void unreadableCountIsNoCount()
    {
        QFETCH(QString, how);
        QTemporaryDir appData;
        QVERIFY(ResultDatabase::openDatabase(appData.path(), appData.path(), m_today));
        QVERIFY(ResultDatabase::updateDailySuccess(m_today));
        QCOMPARE(ResultDatabase::dailySuccess(m_today), std::optional<int>(1));
        if (how == QLatin1String("closed"))
            ResultDatabase::close();
        else
            QVERIFY(QSqlQuery(ResultDatabase::connection()).exec(QStringLiteral("drop table tbResult")));
        QCOMPARE(ResultDatabase::dailySuccess(m_today), std::optional<int>());
        QVERIFY(!ResultDatabase::updateDailySuccess(m_today));
    }

    void purgeKeepsAYearOfCountsAndSevenDaysOfRecords()
    {
        QTemporaryDir appData;
        QVERIFY(ResultDatabase::openDatabase(appData.path(), appData.path(), m_today));
        QSqlQuery query(ResultDatabase::connection());
        QVERIFY(query.exec(QStringLiteral("insert into tbResult(mdate,mscu,merr) values('2026-12-15',9,0)")));
        // The oldest day kept, and the day before it.
        QVERIFY(query.exec(QStringLiteral("insert into tbResult(mdate,mscu,merr) values('2025-12-15',3,0)")));
        QVERIFY(query.exec(QStringLiteral("insert into tbResult(mdate,mscu,merr) values('2025-12-14',4,0)")));
        for (int back : {0, 6, 7, 8, 30}) {
            QVERIFY(ResultDatabase::recordApplication(QStringLiteral("t"), QStringLiteral("u%1").arg(back),
                                                      QStringLiteral("a"), m_today.addDays(-back), 1));
        }
        // Pages without an answer: the first moment seven days back stays, the last one of the day before goes.
        const QDateTime failedAt[] = {QDateTime(m_today, QTime(9, 0)), m_today.addDays(-7).startOfDay(),
                                      QDateTime(m_today.addDays(-8), QTime(23, 59, 59))};
        for (const QDateTime &when : failedAt)
            QVERIFY(ResultDatabase::recordFailedAnswer(when.toString(Qt::ISODate), when));
        ResultDatabase::purgeOldRecords(m_today);
        QCOMPARE(
            rows(QStringLiteral("select mdate from tbResult order by mdate")),
            (QStringList{QStringLiteral("2025-12-15"), QStringLiteral("2026-12-15"), QStringLiteral("2026-12-16")}));
        QCOMPARE(rows(QStringLiteral("select murl from tbUser order by mid")),
                 (QStringList{QStringLiteral("u0"), QStringLiteral("u6"), QStringLiteral("u7")}));
        QCOMPARE(rows(QStringLiteral("select mdatetime from tberrans order by mid")),
                 (QStringList{QStringLiteral("2026-12-16 09:00:00"), QStringLiteral("2026-12-09 00:00:00")}));
    }

    // Without a date given, "today" is the local clock's, also when it has been moved.
    void todayIsTheLocalClocks()
    {
        const auto moved = qScopeGuard([] { LocalClock::setOffsetForTests(0); });
        const QDate systemToday = QDate::currentDate();
        LocalClock::setOffsetForTests(30 * 86400);
        const QDate today = LocalClock::today();
        const QString day = today.toString(Qt::ISODate);
        QTemporaryDir appData;
        QVERIFY(ResultDatabase::openDatabase(appData.path(), appData.path()));
        QVERIFY(ResultDatabase::updateDailySuccess());
        QCOMPARE(rows(QStringLiteral("select mdate,mscu from tbResult")), QStringList{day + QStringLiteral("|1")});
        QCOMPARE(ResultDatabase::dailySuccess(), std::optional<int>(1));
        QVERIFY(ResultDatabase::recordFailedAnswer(QStringLiteral("http://x/")));
        QVERIFY(rows(QStringLiteral("select mdatetime from tberrans")).value(0).startsWith(day + QLatin1Char(' ')));

        QVERIFY(ResultDatabase::recordApplication(QStringLiteral("t"), QStringLiteral("u"), QStringLiteral("a"),
                                                  systemToday, 1));
        ResultDatabase::purgeOldRecords();
        QCOMPARE(rows(QStringLiteral("select murl from tbUser")), QStringList());
    }

    void recordsKeepTextUnchanged_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("account");
        QTest::newRow("quotes") << QStringLiteral("他说\"好\" 'x'") << QStringLiteral("o'brien");
        QTest::newRow("sql") << QStringLiteral("x'); drop table tbUser; --") << QStringLiteral("a\";--");
    }
    void recordsKeepTextUnchanged()
    {
        QFETCH(QString, title);
        QFETCH(QString, account);
        QTemporaryDir appData;
        QVERIFY(ResultDatabase::openDatabase(appData.path(), appData.path(), m_today));
        QVERIFY(
            ResultDatabase::recordApplication(title, QStringLiteral("http://x/item.htm?id=1"), account, m_today, 0));
        QCOMPARE(rows(QStringLiteral("select mname,muser,mdate,mstate from tbUser")),
                 QStringList{title + QLatin1Char('|') + account + QStringLiteral("|2026-12-16|申请失败")});
        QVERIFY(
            ResultDatabase::recordFailedAnswer(QStringLiteral("http://x/?a='1'"), QDateTime(m_today, QTime(9, 5, 7))));
        QCOMPARE(rows(QStringLiteral("select mdatetime,murl from tberrans")),
                 QStringList{QStringLiteral("2026-12-16 09:05:07|http://x/?a='1'")});
    }

    void outcomeGivesState_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("state");
        QTest::newRow("success") << 1 << QStringLiteral("申请成功");
        QTest::newRow("failure") << 0 << QStringLiteral("申请失败");
        QTest::newRow("other") << 2 << QString();
    }
    void outcomeGivesState()
    {
        QFETCH(int, outcome);
        QFETCH(QString, state);
        QTemporaryDir appData;
        QVERIFY(ResultDatabase::openDatabase(appData.path(), appData.path(), m_today));
        QVERIFY(ResultDatabase::recordApplication(QStringLiteral("t"), QStringLiteral("u"), QStringLiteral("a"),
                                                  m_today, outcome));
        QCOMPARE(rows(QStringLiteral("select mstate from tbUser")), QStringList{state});
    }

    void emptyFieldsRecordNothing_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("account");
        QTest::newRow("no account") << QStringLiteral("t") << QStringLiteral("u") << QString();
        QTest::newRow("no address") << QStringLiteral("t") << QString() << QStringLiteral("a");
        QTest::newRow("no title") << QString() << QStringLiteral("u") << QStringLiteral("a");
    }
    void emptyFieldsRecordNothing()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QString, account);
        QTemporaryDir appData;
        QVERIFY(ResultDatabase::openDatabase(appData.path(), appData.path(), m_today));
        QVERIFY(!ResultDatabase::recordApplication(title, address, account, m_today, 1));
        QCOMPARE(rows(QStringLiteral("select count(*) from tbUser")), QStringList{QStringLiteral("0")});
    }

    // The sync tab's reads: one account on one day, compared exactly, whatever quotes the texts hold.
    void applicationsOfOneAccountAndDay_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QStringList>("expected"); // title|address|account|day|state, in table order

        const QString ok = QStringLiteral("申请成功");
        const QString failed = QStringLiteral("申请失败");
        QTest::newRow("account with a quote") << QStringLiteral("o'brien") << QStringLiteral("2026-12-15")
                                              << QStringList{QStringLiteral("t1|u1|o'brien|2026-12-15|") + ok,
                                                             QStringLiteral("t4|u4|o'brien|2026-12-15|") + failed};
        QTest::newRow("quote that would end a literal")
            << QStringLiteral("x' or '1'='1") << QStringLiteral("2026-12-15")
            << QStringList{QStringLiteral("t5|u5|x' or '1'='1|2026-12-15|") + ok};
        QTest::newRow("other day") << QStringLiteral("o'brien") << QStringLiteral("2026-12-14")
                                   << QStringList{QStringLiteral("t3|u3|o'brien|2026-12-14|") + ok};
        QTest::newRow("day that would end a literal")
            << QStringLiteral("A") << QStringLiteral("2026-12-15' or '1'='1") << QStringList{};
        QTest::newRow("case differs") << QStringLiteral("O'BRIEN") << QStringLiteral("2026-12-15") << QStringList{};
        QTest::newRow("the boxes' prompts")
            << QStringLiteral("请选择用户") << QStringLiteral("请选择时间") << QStringList{};
    }
    void applicationsOfOneAccountAndDay()
    {
        QFETCH(QString, account);
        QFETCH(QString, day);
        QFETCH(QStringList, expected);
        QTemporaryDir appData;
        QVERIFY(ResultDatabase::openDatabase(appData.path(), appData.path(), m_today));
        insertSyncRows();

        QStringList found;
        qint64 lastId = 0;
        for (const ApplicationRecord &record : ResultDatabase::applications(account, day)) {
            QVERIFY(record.id > lastId);
            lastId = record.id;
            found << QStringList{record.title, record.address, record.account, record.day, record.state}.join(
                QLatin1Char('|'));
        }
        QCOMPARE(found, expected);
        QCOMPARE(rows(QStringLiteral("select count(*) from tbUser")), QStringList{QStringLiteral("5")});
    }

    void accountDaysInTableOrder()
    {
        QTemporaryDir appData;
        QVERIFY(ResultDatabase::openDatabase(appData.path(), appData.path(), m_today));
        QVERIFY(ResultDatabase::accountDays().isEmpty());
        insertSyncRows();
        QStringList found;
        for (const AccountDay &row : ResultDatabase::accountDays())
            found << row.account + QLatin1Char('|') + row.day;
        QCOMPARE(found, (QStringList{QStringLiteral("o'brien|2026-12-15"), QStringLiteral("A|2026-12-15"),
                                     QStringLiteral("o'brien|2026-12-14"), QStringLiteral("o'brien|2026-12-15"),
                                     QStringLiteral("x' or '1'='1|2026-12-15")}));
        ResultDatabase::close();
        QVERIFY(ResultDatabase::accountDays().isEmpty());
        QVERIFY(ResultDatabase::applications(QStringLiteral("A"), QStringLiteral("2026-12-15")).isEmpty());
    }

    void removeApplicationRemovesThatRowOnly()
    {
        QTemporaryDir appData;
        QVERIFY(ResultDatabase::openDatabase(appData.path(), appData.path(), m_today));
        insertSyncRows();
        const QList<ApplicationRecord> day =
            ResultDatabase::applications(QStringLiteral("o'brien"), QStringLiteral("2026-12-15"));
        QCOMPARE(day.size(), 2);
        QVERIFY(ResultDatabase::removeApplication(day.at(0).id));
        QVERIFY(ResultDatabase::removeApplication(9999));
        QCOMPARE(rows(QStringLiteral("select murl from tbUser order by mid")),
                 (QStringList{QStringLiteral("u2"), QStringLiteral("u3"), QStringLiteral("u4"), QStringLiteral("u5")}));
    }

    void fallsBackToProgramFolder_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("APPDATA cannot hold a folder") << QStringLiteral("file");
        QTest::newRow("damaged database file") << QStringLiteral("damaged");
    }
    void fallsBackToProgramFolder()
    {
        QFETCH(QString, how);
        QTemporaryDir scratch;
        QTemporaryDir program;
        QString appData = scratch.path();
        if (how == QLatin1String("file")) {
            // A plain file where the folder should be: nothing can be created below it, even as root.
            appData = scratch.filePath(QStringLiteral("plainfile"));
            QFile file(appData);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(scratch.filePath(QStringLiteral("QuillfinchS"))));
            QFile file(scratch.filePath(QStringLiteral("QuillfinchS/mlauicens.dll")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'Z'));
        }
        QVERIFY(ResultDatabase::openDatabase(appData, program.path(), m_today));
        QCOMPARE(ResultDatabase::databasePath(), program.filePath(QStringLiteral("mlauicens.dll")));
        QCOMPARE(rows(QStringLiteral("select mdate from tbResult")), QStringList{QStringLiteral("2026-12-16")});
    }

    void filesArePrivateWhateverTheUmask()
    {
        const mode_t oldMask = ::umask(002);
        QTemporaryDir appData;
        const bool opened = ResultDatabase::openDatabase(appData.path(), appData.path(), m_today);
        ::umask(oldMask);
        QVERIFY(opened);
        const auto mode = [](const QString &path) {
            struct stat info
            {
            };
            return ::stat(path.toLocal8Bit().constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
        };
        QCOMPARE(mode(appData.filePath(QStringLiteral("QuillfinchS"))), 0700);
        QCOMPARE(mode(ResultDatabase::databasePath()), 0600);
    }

    void openableNowhere()
    {
        QTemporaryDir scratch;
        QFile file(scratch.filePath(QStringLiteral("plainfile")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QString blocked = file.fileName();
        QVERIFY(!ResultDatabase::openDatabase(blocked, blocked, m_today));
    }
};

QTEST_GUILESS_MAIN(TestResultDatabase)
#include "tst_resultdatabase.moc"
