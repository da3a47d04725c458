#include "EventLog.h"
#include "core/DiagnosticLog.h"
#include "core/EventLines.h"
#include "core/LocalClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// The event lines as the log file holds them: logged through their category they read exactly as the same text
// logged plainly always did, and the tests' reader finds them there, the random run's changes of state included.
class TestEventLines : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    QString logText() const
    {
        QFile file(DiagnosticLog::logFilePath(m_folder.path(), QStringLiteral("quillfinch"), LocalClock::today()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The file's last two lines without their time stamps.
    QStringList lastTwo() const
    {
        QStringList lines = logText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QStringList last;
        for (qsizetype i = std::max<qsizetype>(lines.size() - 2, 0); i < lines.size(); ++i)
            last << lines.at(i).mid(24);
        return last;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QFile marker(m_folder.filePath(QStringLiteral("debug")));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        DiagnosticLog::installLog(m_folder.path(), m_folder.path(), QStringLiteral("quillfinch"));
        // Debug is the level the event lines are logged at: a category that turned it off would lose them all.
        QVERIFY(lcEvents().isDebugEnabled());
    }

    void sameTextAsAPlainLine()
    {
        qCDebug(lcEvents) << EventLine::LoggedIn;
        qDebug() << "已经成功登录到淘宝";
        QCOMPARE(lastTwo(), QStringList(2, QStringLiteral("[debug] 已经成功登录到淘宝")));

        qCDebug(lcEvents) << EventLine::Answer << QStringLiteral("TIDEMARK");
        qDebug() << "答案是:" << QStringLiteral("TIDEMARK");
        QCOMPARE(lastTwo(), QStringList(2, QStringLiteral("[debug] 答案是: \"TIDEMARK\"")));

        qCDebug(lcEvents).noquote() << EventLine::runStateChange("idle", "logging in", "start");
        QCOMPARE(lastTwo().constLast(), QStringLiteral("[debug] 自动试用状态:idle -> logging in (start)"));
    }

    void readBackAsEvents()
    {
        qCDebug(lcEvents).noquote() << EventLine::runStateChange(
            RandomRun::stateName(RandomRun::State::Applying), RandomRun::stateName(RandomRun::State::WaitingForNewDay),
            RandomRun::eventName(RandomRun::Event::CapReached));
        qCDebug(lcEvents) << EventLine::Applied << QStringLiteral("10:15:30");
        // A message of several lines, and a warning, in between.
        qDebug().noquote() << QStringLiteral("first\nsecond");
        qWarning() << "申请成功 in a warning is no event";
        qCDebug(lcEvents).noquote()
            << QString::fromUtf8(EventLine::StartupStep).arg(1234).arg(QLatin1String(EventLine::FirstPageLoaded));

        const EventLog events(logText());
        QCOMPARE(events.events(EventLine::Applied), QStringList{QStringLiteral("申请成功 \"10:15:30\"")});
        QVERIFY(events.lines().constLast().time().isValid());
        const QList<EventLog::StateChange> changes = events.stateChanges();
        QVERIFY(!changes.isEmpty());
        QCOMPARE(changes.constLast().from, RandomRun::State::Applying);
        QCOMPARE(changes.constLast().to, RandomRun::State::WaitingForNewDay);
        QCOMPARE(changes.constLast().event, RandomRun::Event::CapReached);
        QCOMPARE(events.stateChangeCount(RandomRun::State::WaitingForNewDay, RandomRun::Event::CapReached), 1);
        QCOMPARE(events.stateChangeCount({}, RandomRun::Event::Start), 1);
        QVERIFY(events.firstPageLoaded());
        QCOMPARE(events.startupSteps().constLast(),
                 (std::pair<QString, qint64>{QStringLiteral("first page loaded"), 1234}));
    }
};

QTEST_GUILESS_MAIN(TestEventLines)
#include "tst_eventlines.moc"
