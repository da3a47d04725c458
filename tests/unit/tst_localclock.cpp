#include "core/LocalClock.h"
#include "core/NewDayTimer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Within a few seconds: the test's own steps take some time between the two readings.
bool near(const QDateTime &a, const QDateTime &b)
{
    return qAbs(a.secsTo(b)) <= 5;
}

// Seconds that put the clock just before the next local midnight.
qint64 offsetToJustBeforeMidnight()
{
    const QDateTime system = QDateTime::currentDateTime();
    return system.secsTo(system.date().addDays(1).startOfDay()) - 1;
}

} // namespace

// The program's local clock (moved by tests and by the benchmarks' clock file) and the timer that tells of a new day.
class TestLocalClock : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        LocalClock::setOffsetForTests(0);
        qunsetenv(LocalClock::kClockFileVariable);
    }

    void testOffsetMovesNowAndToday()
    {
        LocalClock::setOffsetForTests(3 * 86400);
        const QDateTime moved = QDateTime::currentDateTime().addDays(3);
        QVERIFY(near(LocalClock::now(), moved));
        QCOMPARE(LocalClock::today(), LocalClock::now().date());
        LocalClock::setOffsetForTests(0);
        QVERIFY(near(LocalClock::now(), QDateTime::currentDateTime()));
    }

    void clockFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("a day ahead") << QByteArray("86400") << qint64(86400);
        QTest::newRow("an hour back") << QByteArray("-3600") << qint64(-3600);
        QTest::newRow("white space around") << QByteArray(" 7200\r\n") << qint64(7200);
        QTest::newRow("no number: system time") << QByteArray("tomorrow") << qint64(0);
        QTest::newRow("empty: system time") << QByteArray() << qint64(0);
    }
    // The file is read at most once a second, so each change is waited for.
    void clockFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, seconds);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("clock"));
        writeFile(path, content);
        qputenv(LocalClock::kClockFileVariable, path.toLocal8Bit());
        QTRY_VERIFY(near(LocalClock::now(), QDateTime::currentDateTime().addSecs(seconds)));

        // The test's offset adds to the file's.
        LocalClock::setOffsetForTests(60);
        QVERIFY(near(LocalClock::now(), QDateTime::currentDateTime().addSecs(seconds + 60)));
        LocalClock::setOffsetForTests(0);
    }

    void clockFileChangesAndGoes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("clock"));
        writeFile(path, "172800");
        qputenv(LocalClock::kClockFileVariable, path.toLocal8Bit());
        QTRY_VERIFY(near(LocalClock::now(), QDateTime::currentDateTime().addDays(2)));

        writeFile(path, "-172800");
        QTRY_VERIFY(near(LocalClock::now(), QDateTime::currentDateTime().addDays(-2)));

        // Half written: the last good offset holds until the number is there.
        writeFile(path, "");
        QTest::qWait(LocalClock::kFileCheckMs + 200);
        QVERIFY(near(LocalClock::now(), QDateTime::currentDateTime().addDays(-2)));
        writeFile(path, "3600");
        QTRY_VERIFY(near(LocalClock::now(), QDateTime::currentDateTime().addSecs(3600)));

        QVERIFY(QFile::remove(path));
        QTRY_VERIFY(near(LocalClock::now(), QDateTime::currentDateTime()));
    }

    void newDayOncePerDateChange()
    {
        NewDayTimer timer;
        QSignalSpy spy(&timer, &NewDayTimer::newDay);
        const QDate first = timer.today();
        QCOMPARE(first, LocalClock::today());
        QCOMPARE(timer.nextMidnight(), first.addDays(1).startOfDay());

        timer.check();
        QCOMPARE(spy.count(), 0);

        LocalClock::setOffsetForTests(86400);
        timer.check();
        timer.check();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDate(), first.addDays(1));
        QCOMPARE(timer.today(), first.addDays(1));
        QCOMPARE(timer.nextMidnight(), first.addDays(2).startOfDay());

        // A sleep of three days, then the clock set back: each is one new day.
        LocalClock::setOffsetForTests(4 * 86400);
        timer.check();
        LocalClock::setOffsetForTests(0);
        timer.check();
        timer.check();
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(1).at(0).toDate(), first.addDays(4));
        QCOMPARE(spy.at(2).at(0).toDate(), first);
    }

    // Nobody calls check(): the timer's own midnight finds the new day.
    void midnightFoundByItself()
    {
        LocalClock::setOffsetForTests(offsetToJustBeforeMidnight());
        NewDayTimer timer;
        QSignalSpy spy(&timer, &NewDayTimer::newDay);
        const QDate before = timer.today();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
        QCOMPARE(spy.at(0).at(0).toDate(), before.addDays(1));
        QCOMPARE(timer.today(), before.addDays(1));
        // Armed for the next midnight, not firing again meanwhile.
        QTest::qWait(300);
        QCOMPARE(spy.count(), 1);
    }

private:
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
};

QTEST_GUILESS_MAIN(TestLocalClock)
#include "tst_localclock.moc"
