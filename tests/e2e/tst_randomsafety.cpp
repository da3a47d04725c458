#include "ProgramDriver.h"

#include "core/EventLines.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTest>

// The random automatic trial's run safety as a user meets it: a verification page of the marketplace pauses the
// run, nothing is clicked while it shows, and the run goes on by itself once the user has solved it; the daily
// cap ends a run; the stop button ends one in the middle of its walk.
class TestRandomSafety : public QObject
{
    Q_OBJECT

private:
    using State = RandomRun::State;
    using Event = RandomRun::Event;
    ProgramDriver m_run;

    int applications() { return int(m_run.sim().json(QStringLiteral("/__sim/applications")).array().size()); }

    QJsonObject challenge(int id)
    {
        for (const QJsonValue &c : m_run.sim().json(QStringLiteral("/__sim/challenges")).array()) {
            if (c[u"id"].toInt() == id)
                return c.toObject();
        }
        return {};
    }

    int arm(const QString &query)
    {
        const TrialSimProcess::Response reply =
            m_run.sim().post(QStringLiteral("/__sim/challenge?") + query, QByteArray());
        return QJsonDocument::fromJson(reply.body).object().value(u"id").toInt();
    }

    // The random tab's green buttons above the view: the start button at the left, the stop button at the right.
    QRect tabButtons() const
    {
        const int width = QGuiApplication::primaryScreen()->size().width();
        return ProgramDriver::boxOf(ProgramDriver::screenShot(),
                                    {ProgramDriver::kTabButton, ProgramDriver::kTabButtonHover},
                                    QRect(0, m_run.view().y() - 60, width, 60));
    }

    // Selects the random tab, presses its start button and confirms two categories in the chooser.
    void beginRun()
    {
        const int starts = m_run.events().count(EventLine::StartButton);
        // The manual tab's buttons start at the left edge; the random tab's lie right of its notice.
        QVERIFY(ProgramDriver::clickUntil(QPoint(m_run.view().x() + 690, m_run.view().y() - 84),
                                          [&] { return tabButtons().left() > 400; }));
        QStringList chooser;
        QVERIFY(ProgramDriver::clickUntil(tabButtons().topLeft() + QPoint(90, 17), [&] {
            return !(chooser = windowsTitled(ProgramDriver::kChooserTitle)).isEmpty();
        }));
        QVERIFY(m_run.waitForEvent(EventLine::StartButton, starts + 1, 10000));
        ProgramDriver::tickChosen(chooser.first());
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(ProgramDriver::kChooserTitle).isEmpty(), 10000);
        QCOMPARE(m_run.storedChoice(), ProgramDriver::kChosen);
    }

    // Arms a verification page, waits for it to show, checks that nothing is clicked, applied or recorded while it
    // does, and solves it with its own button as the user would.
    void meetAndSolve(const QString &armQuery)
    {
        const int pauses = pausesForVerification() + 1;
        const int id = arm(armQuery);
        QTRY_COMPARE_WITH_TIMEOUT(challenge(id).value(u"state").toString(), QStringLiteral("pending"), 240000);
        QVERIFY(m_run.waitForStateChange(State::PausedForVerification, {}, pauses));
        const int applied = applications();
        const qsizetype recorded = m_run.records().size();
        // A grid click comes a grid pause after a page has loaded, an apply sequence's first click a second after
        // its request: while the verification shows, neither may come.
        QTest::qWait(kQuietMs);
        QCOMPARE(challenge(id).value(u"clicks").toInt(), 0);
        QCOMPARE(applications(), applied);
        QCOMPARE(m_run.records().size(), recorded);
        QCOMPARE(pausesForVerification(), pauses);

        const QJsonObject at =
            m_run.sim().json(QStringLiteral("/__sim/layout")).object().value(u"challenge").toObject();
        const QPoint button = m_run.view() + QPoint(at.value(u"x").toInt(), at.value(u"y").toInt());
        QVERIFY(ProgramDriver::clickUntil(
            button, [&] { return challenge(id).value(u"state").toString() == QLatin1String("solved"); }));
        // The run goes on by itself.
        QTRY_VERIFY_WITH_TIMEOUT(applications() > applied, 240000);
    }

    int pausesForVerification() const { return m_run.events().stateChangeCount(State::PausedForVerification); }
    // The run's change of state for a grid click.
    int gridClicks() const { return m_run.events().stateChangeCount(State::OpeningItem, Event::GridPauseOver); }
    // The run's pauses, shortened: the list page of the simulator settles well within them.
    static constexpr int kPauseMs = 500;
    // What the run would do wrong comes within a pause and the worker's second after it: a while past both.
    static constexpr int kQuietMs = 3000;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_run.prepareCalibrated({QStringLiteral("--in-progress")}), qPrintable(m_run.error()));
        m_run.setSettings({{QStringLiteral("zhi/daylimit"), 2},
                           {QStringLiteral("zhi/gridpausems"), kPauseMs},
                           {QStringLiteral("zhi/backpausems"), kPauseMs}});
    }

    // The verification comes with the first page the walk asks for after its first application; the cap of two
    // successes makes the run wait for the next day after the second.
    void verificationInTheWalkThenDayLimit()
    {
        auto onFailure = qScopeGuard([this] { qWarning().noquote() << m_run.log().right(8000); });
        QVERIFY2(m_run.startProgram(), qPrintable(m_run.error()));
        beginRun();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(applications() >= 1, 240000);
        meetAndSolve(QStringLiteral("after=1"));
        if (QTest::currentTestFailed())
            return;

        // The cap is a wait for the next day, not an end.
        QVERIFY(m_run.waitForStateChange(State::WaitingForNewDay, Event::CapReached, 1, 240000));
        // Today's stored successes are at the cap.
        QCOMPARE(m_run.dailyCount(QDate::currentDate()), 2);
        const QList<ProgramDriver::Record> records = m_run.records();
        QCOMPARE(records.size(), 2);
        for (const ProgramDriver::Record &r : records)
            QCOMPARE(r.state, QStringLiteral("申请成功"));
        QCOMPARE(applications(), 2);
        QCOMPARE(m_run.events().stateChangeCount(State::Ended), 0);
        onFailure.dismiss();
    }

    // Started again without a cap, the run meets the verification in place of a trial page, goes on once it is
    // solved, and the stop button ends it between a grid click's request and the click.
    void verificationOnTrialPageThenStop()
    {
        auto onFailure = qScopeGuard([this] { qWarning().noquote() << m_run.log().right(8000); });
        // The program reads its settings file when it starts: the cap is taken off between two starts.
        QVERIFY(m_run.stopProgram());
        m_run.setSettings({{QStringLiteral("zhi/daylimit"), 0}});
        QVERIFY2(m_run.startProgram(), qPrintable(m_run.error()));
        beginRun();
        if (QTest::currentTestFailed())
            return;

        meetAndSolve(QStringLiteral("after=1&path=/item.htm"));
        if (QTest::currentTestFailed())
            return;

        // Stop while a grid click is on its way to the worker.
        QVERIFY(m_run.waitForStateChange(State::OpeningItem, Event::GridPauseOver, gridClicks() + 1, 240000));
        const int stops = m_run.events().stateChangeCount(State::Ended, Event::Stop);
        const QRect buttons = tabButtons();
        QVERIFY(ProgramDriver::clickUntil(QPoint(buttons.right() - 90, buttons.top() + 17), [&] {
            return m_run.events().stateChangeCount(State::Ended, Event::Stop) > stops;
        }));
        const int applied = applications();
        const qsizetype recorded = m_run.records().size();
        // Long enough for a click that was not dropped to land a second after its request, and its page to load.
        QTest::qWait(kQuietMs);
        // The stop was the last change of state: no grid click and no trial page handled after it.
        const QList<EventLog::StateChange> changes = m_run.events().stateChanges();
        QVERIFY(!changes.isEmpty());
        QCOMPARE(changes.constLast().to, State::Ended);
        QCOMPARE(changes.constLast().event, Event::Stop);
        QCOMPARE(m_run.events().stateChangeCount(State::Ended, Event::Stop), stops + 1);
        QCOMPARE(applications(), applied);
        QCOMPARE(m_run.records().size(), recorded);
        onFailure.dismiss();
    }
};

QTEST_MAIN(TestRandomSafety)
#include "tst_randomsafety.moc"
