#include "persistence/ResultDatabase.h"
#include "persistence/StatisticsCsv.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// (days back from today, success count) rows of tbResult.
using DayRows = QList<std::pair<int, int>>;
// (title, days back from today) rows of tbUser, in recording order.
using RecordRows = QList<std::pair<QString, int>>;

// The statistics' reads of the result database and their CSV form.
class TestStatistics : public QObject
{
    Q_OBJECT

private:
    const QDate m_today{2026, 12, 16};
    QTemporaryDir m_appData;

    // tbResult holding exactly these (days back from today, count) rows.
    static void seedDays(const QDate &today, const DayRows &rows)
    {
        QVERIFY(QSqlQuery(ResultDatabase::connection()).exec(QStringLiteral("begin")));
        QVERIFY(QSqlQuery(ResultDatabase::connection()).exec(QStringLiteral("delete from tbResult")));
        QSqlQuery insert(ResultDatabase::connection());
        QVERIFY(insert.prepare(QStringLiteral("insert into tbResult(mdate,mscu,merr) values(?,?,0)")));
        for (const auto &[back, count] : rows) {
            insert.addBindValue(today.addDays(-back).toString(QStringLiteral("yyyy-MM-dd")));
            insert.addBindValue(count);
            QVERIFY(insert.exec());
        }
        QVERIFY(QSqlQuery(ResultDatabase::connection()).exec(QStringLiteral("commit")));
    }

private slots:
    void init()
    {
        QDir(m_appData.path()).removeRecursively();
        QVERIFY(ResultDatabase::openDatabase(m_appData.path(), m_appData.path(), m_today));
    }
    void cleanup() { ResultDatabase::close(); }

    void lastThirtyDays_data()
    {
        QTest::addColumn<DayRows>("rows");        // (days back from today, success count)
        QTest::addColumn<QList<int>>("expected"); // oldest day first

        QList<int> zeros(30, 0);
        QTest::newRow("empty database") << DayRows{} << zeros;

        QList<int> gaps = zeros;
        gaps[0] = 4;  // the first day of the range
        gaps[19] = 2; // ten days ago
        gaps[29] = 5; // today
        QTest::newRow("gaps, and rows just outside the range")
            << DayRows{{29, 4}, {10, 2}, {0, 5}, {30, 9}, {-1, 8}, {400, 7}} << gaps;

        QList<int> todayOnly = zeros;
        todayOnly[29] = 7;
        QTest::newRow("today only") << DayRows{{0, 7}} << todayOnly;

        // Every day of a year with a count of its own: the 30 newest, in order, and nothing else.
        DayRows year;
        for (int back = 364; back >= 0; --back)
            year.append({back, 1000 + back});
        QList<int> newest;
        for (int back = 29; back >= 0; --back)
            newest.append(1000 + back);
        QTest::newRow("365 days") << year << newest;

        QList<int> twice = zeros;
        twice[28] = 5;
        QTest::newRow("two rows of one day add up") << DayRows{{1, 2}, {1, 3}} << twice;
    }
    void lastThirtyDays()
    {
        QFETCH(QList<int>, expected);
        QFETCH(DayRows, rows);
        seedDays(m_today, rows);

        const auto days = ResultDatabase::dailySuccessRange(m_today.addDays(-29), m_today);
        QVERIFY(days.has_value());
        QList<int> counts;
        for (int i = 0; i < days->size(); ++i) {
            QCOMPARE(days->at(i).day, m_today.addDays(i - 29));
            counts.append(days->at(i).count);
        }
        QCOMPARE(counts, expected);
    }

    void rangeEdges()
    {
        seedDays(m_today, {{0, 3}});
        QCOMPARE(ResultDatabase::dailySuccessRange(m_today, m_today), (QList<DayCount>{{m_today, 3}}));
        QCOMPARE(ResultDatabase::dailySuccessRange(m_today, m_today.addDays(-1)), QList<DayCount>{});
        QCOMPARE(ResultDatabase::dailySuccessRange(QDate(), m_today), QList<DayCount>{});
        // An unreadable table is told apart from days without successes.
        QVERIFY(QSqlQuery(ResultDatabase::connection()).exec(QStringLiteral("drop table tbResult")));
        QVERIFY(!ResultDatabase::dailySuccessRange(m_today.addDays(-29), m_today).has_value());
    }

    void recentApplications_data()
    {
        QTest::addColumn<RecordRows>("rows");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no records") << RecordRows{} << 50 << QStringList{};
        QTest::newRow("newest day first, within a day the last recorded first")
            << RecordRows{{"a", 3}, {"b", 1}, {"c", 3}, {"d", 2}, {"e", 1}} << 50
            << QStringList{"e", "b", "d", "c", "a"};
        QTest::newRow("cut at the limit")
            << RecordRows{{"a", 3}, {"b", 1}, {"c", 3}, {"d", 2}} << 2 << QStringList{"b", "d"};
        QTest::newRow("no limit, no rows") << RecordRows{{"a", 0}} << 0 << QStringList{};

        // Three applications a day for a year, recorded oldest first: the 50 newest.
        RecordRows year;
        for (int back = 364; back >= 0; --back)
            for (int n = 0; n < 3; ++n)
                year.append({QStringLiteral("d%1-%2").arg(back).arg(n), back});
        QStringList newest;
        for (int back = 0; newest.size() < 50; ++back)
            for (int n = 2; n >= 0 && newest.size() < 50; --n)
                newest << QStringLiteral("d%1-%2").arg(back).arg(n);
        QTest::newRow("a year of records") << year << 50 << newest;
    }
    void recentApplications()
    {
        QFETCH(RecordRows, rows);
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        QVERIFY(QSqlQuery(ResultDatabase::connection()).exec(QStringLiteral("begin")));
        for (const auto &[title, back] : rows)
            QVERIFY(ResultDatabase::recordApplication(title, QStringLiteral("https://try.example/item?id=") + title,
                                                      QStringLiteral("buyer"), m_today.addDays(-back), 1));
        QVERIFY(QSqlQuery(ResultDatabase::connection()).exec(QStringLiteral("commit")));

        const auto records = ResultDatabase::recentApplications(limit);
        QVERIFY(records.has_value());
        QStringList titles;
        for (const ApplicationRecord &record : *records) {
            titles << record.title;
            QCOMPARE(record.address, QStringLiteral("https://try.example/item?id=") + record.title);
            QCOMPARE(record.state, QStringLiteral("申请成功"));
        }
        QCOMPARE(titles, expected);
    }

    void unreadableRecords()
    {
        QVERIFY(QSqlQuery(ResultDatabase::connection()).exec(QStringLiteral("drop table tbUser")));
        QVERIFY(!ResultDatabase::recentApplications(50).has_value());
    }

    // ---- CSV ----

    void csvField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << QStringLiteral("试用 品") << QStringLiteral("试用 品");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("comma") << QStringLiteral("a,b") << QStringLiteral("\"a,b\"");
        QTest::newRow("quotes doubled") << QStringLiteral("他说\"好\"") << QStringLiteral("\"他说\"\"好\"\"\"");
        QTest::newRow("line feed") << QStringLiteral("a\nb") << QStringLiteral("\"a\nb\"");
        QTest::newRow("CRLF inside") << QStringLiteral("a\r\nb") << QStringLiteral("\"a\r\nb\"");
        QTest::newRow("formula =") << QStringLiteral("=HYPERLINK(\"x\")")
                                   << QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\"");
        QTest::newRow("formula +") << QStringLiteral("+1") << QStringLiteral("'+1");
        QTest::newRow("formula -") << QStringLiteral("-2+3") << QStringLiteral("'-2+3");
        QTest::newRow("formula @") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
        QTest::newRow("formula after tab") << QStringLiteral("\t=1") << QStringLiteral("'\t=1");
        QTest::newRow("leading carriage return") << QStringLiteral("\r=1") << QStringLiteral("\"'\r=1\"");
        QTest::newRow("formula with comma") << QStringLiteral("=1,2") << QStringLiteral("\"'=1,2\"");
        QTest::newRow("sign inside is no formula") << QStringLiteral("a=b-c") << QStringLiteral("a=b-c");
        QTest::newRow("date") << QStringLiteral("2026-12-16") << QStringLiteral("2026-12-16");
        QTest::newRow("address") << QStringLiteral("https://try.example/item?id=1&a=b")
                                 << QStringLiteral("https://try.example/item?id=1&a=b");
    }
    void csvField()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(StatisticsCsv::field(text), field);
    }

    void csvDocument()
    {
        const QList<DayCount> days{{QDate(2026, 12, 15), 0}, {QDate(2026, 12, 16), 3}};
        const QList<ApplicationRecord> records{
            {2, QStringLiteral("=cmd|' /C calc'!A0"), QStringLiteral("https://t.example/a?x=1,2"),
             QStringLiteral("buyer"), QStringLiteral("2026-12-16"), QStringLiteral("申请成功")},
            {1, QStringLiteral("两行\n标题"), QStringLiteral("https://t.example/b"), QStringLiteral("buyer"),
             QStringLiteral("2026-12-15"), QStringLiteral("申请失败")},
        };
        const QByteArray bytes = StatisticsCsv::document(days, records);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(bytes.mid(3)),
                 QStringLiteral("最近2天每天申请成功次数\r\n"
                                "日期,成功次数\r\n"
                                "2026-12-15,0\r\n"
                                "2026-12-16,3\r\n"
                                "\r\n"
                                "最近2条申请记录\r\n"
                                "名称,日期,状态,链接\r\n"
                                "'=cmd|' /C calc'!A0,2026-12-16,申请成功,"
                                "\"https://t.example/a?x=1,2\"\r\n"
                                "\"两行\n标题\",2026-12-15,申请失败,https://t.example/b\r\n"));
    }

    void csvWrite_data()
    {
        QTest::addColumn<QString>("name"); // inside a scratch folder
        QTest::addColumn<bool>("written");
        QTest::newRow("new file") << QStringLiteral("统计.csv") << true;
        QTest::newRow("existing file replaced") << QStringLiteral("old.csv") << true;
        QTest::newRow("missing folder") << QStringLiteral("nowhere/统计.csv") << false;
        QTest::newRow("a folder of that name") << QStringLiteral("folder.csv") << false;
    }
    void csvWrite()
    {
        QFETCH(QString, name);
        QFETCH(bool, written);
        QTemporaryDir scratch;
        QFile old(scratch.filePath(QStringLiteral("old.csv")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents, longer than the new ones");
        old.close();
        QVERIFY(QDir(scratch.path()).mkdir(QStringLiteral("folder.csv")));

        const QString path = scratch.filePath(name);
        const QByteArray bytes = StatisticsCsv::document({{m_today, 1}}, {});
        QString error;
        QCOMPARE(StatisticsCsv::write(path, bytes, &error), written);
        if (!written) {
            QVERIFY2(error.contains(QStringLiteral("无法保存文件")) && error.contains(QFileInfo(path).fileName()),
                     qPrintable(error));
            QVERIFY(!QFileInfo(path).isFile());
            return;
        }
        QVERIFY(error.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        if (name == QLatin1String("统计.csv")) {
            struct stat info
            {
            };
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
            QCOMPARE(int(info.st_mode & 0777), 0600);
        }
        // Nothing left beside it.
        QCOMPARE(QDir(scratch.path()).entryList(QDir::Files).size(), name == QLatin1String("old.csv") ? 1 : 2);
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
