#include "RandomTabFixture.h"
#include "StandInWorker.h"

#include "core/EventLines.h"
#include "core/Settings.h"
#include "model/DailyCap.h"
#include "modes/RandomRunTab.h"
#include "web/WebPage.h"

#include <QTest>
#include <QWebEngineView>

#include <csignal>

// The random run meets the faults of the open web on the simulator, its timers shortened: a page that never
// finishes, a 502, a dropped connection, the session ended, a click that opens nothing and a dead render process.
// Each time the run recovers by itself and the walk goes on.
class TestRandomFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void faultsAreRecovered_data();
    void faultsAreRecovered();
    void clickThatOpensNothing();
    void renderProcessThatDies();
    void renderProcessThatDiesDuringAnApplication();
    void workerThatNeverAnswers();
    void sessionEndedWithoutAutomaticLogin();

private:
    bool startRun() { return m_fixture.startRun(); }
    void postFault(const QString &kind, int after);
    int clicks() const { return int(m_worker->clicks().size()); }

    RandomTabFixture m_fixture;
    StandInWorker *m_worker = nullptr;
    RandomRunTab *m_tab = nullptr;
};

void TestRandomFaults::initTestCase()
{
    QString error;
    // Endless lists: no trial ends the run's only category however far the walk goes.
    QVERIFY2(m_fixture.start(&error, {QStringLiteral("--endless")}), qPrintable(error));
}

void TestRandomFaults::init()
{
    m_fixture.settings().set<Settings::Field::autoLogin>(1);
    RandomRun::Timings timings = RandomTabFixture::shortTimings();
    timings.clickAnswerMs = 3000;
    timings.pageLimitMs = 4000;
    timings.retryFirstMs = 500;
    timings.retryMaxMs = 2000;
    timings.applyLimitMs = 3000;
    QVERIFY(m_fixture.make(timings));
    m_tab = m_fixture.tab();
    m_worker = m_fixture.worker();
    m_worker->onClick = [this](const QPoint &point) { m_fixture.openGridItem(m_tab, point); };
}

void TestRandomFaults::cleanup()
{
    m_fixture.clear();
    m_tab = nullptr;
    m_worker = nullptr;
    QCOMPARE(m_fixture.sim().post(QStringLiteral("/__sim/reset"), {}).status, 200);
}

void TestRandomFaults::postFault(const QString &kind, int after)
{
    const auto reply = m_fixture.sim().post(QStringLiteral("/__sim/fault?kind=%1&after=%2").arg(kind).arg(after), {});
    QCOMPARE(reply.status, 200);
}

void TestRandomFaults::faultsAreRecovered_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("onTheList");
    QTest::addColumn<QStringList>("lines");
    // The fault is set as the worker clicks: the item's page is the next page asked for, the list page the one after.
    // A dropped connection is dropped twice: the engine asks again once when a connection it had used before closes.
    QTest::newRow("trial page never finishes")
        << "hang" << false << QStringList{EventLine::PageTimeout, EventLine::ItemFailed};
    QTest::newRow("trial page 502") << "error" << false << QStringList{EventLine::ItemFailed};
    QTest::newRow("trial page connection dropped") << "reset" << false << QStringList{EventLine::ItemFailed};
    QTest::newRow("list page never finishes")
        << "hang" << true << QStringList{EventLine::PageTimeout, EventLine::ListRetry};
    QTest::newRow("list page 502") << "error" << true << QStringList{EventLine::ListRetry};
    QTest::newRow("list page connection dropped") << "reset" << true << QStringList{EventLine::ListRetry};
    QTest::newRow("session ended") << "logout" << true << QStringList{EventLine::LoginAgain};
}

void TestRandomFaults::faultsAreRecovered()
{
    QFETCH(QString, kind);
    QFETCH(bool, onTheList);
    QFETCH(QStringList, lines);
    bool posted = false;
    m_worker->onClick = [&](const QPoint &point) {
        if (!posted) {
            posted = true;
            postFault(kind, onTheList ? 2 : 1);
            if (kind == u"reset")
                postFault(kind, onTheList ? 2 : 1);
        }
        m_fixture.openGridItem(m_tab, point);
    };
    QVERIFY(startRun());
    for (const QString &line : std::as_const(lines))
        QVERIFY2(TrialTabFixture::waitForLog(line), qPrintable(line));
    // The walk goes on by itself: two more items opened, and the fault was served.
    QTRY_VERIFY_WITH_TIMEOUT(clicks() >= 3, 60000);
    QVERIFY(m_tab->walking());
    const QJsonArray served = m_fixture.sim().json(QStringLiteral("/__sim/faults"))[u"served"].toArray();
    QVERIFY(!served.isEmpty());
    QCOMPARE(served[0][u"kind"].toString(), kind);
    if (kind == u"logout") {
        // Logged in again, and back on the list page it was walking, its next cell from where it was.
        QCOMPARE(TrialTabFixture::log().filter(QStringLiteral("已经成功登录到淘宝")).size(), 2);
        QCOMPARE(m_tab->listUrl().query(), QStringLiteral("spm=a1z0i.1000799.0.0.B5l0GI&catid=100"));
        QCOMPARE(m_tab->listUrl().fragment(),
                 QStringLiteral("!/search/?o_cat_id=%1&page=1&tab=0&anchor=true").arg(m_fixture.category()));
    }
}

void TestRandomFaults::clickThatOpensNothing()
{
    m_worker->onClick = nullptr;
    QVERIFY(startRun());
    QVERIFY(TrialTabFixture::waitForLog(EventLine::ClickUnanswered));
    QTRY_COMPARE_WITH_TIMEOUT(clicks(), 2, 20000);
    QCOMPARE(m_worker->clicks(), (QList<QPoint>{{430, 279}, {830, 279}}));
}

void TestRandomFaults::renderProcessThatDies()
{
    m_worker->onClick = nullptr;
    QVERIFY(startRun());
    const qint64 pid = m_tab->webPage()->renderProcessPid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QVERIFY(TrialTabFixture::waitForLog(EventLine::RenderGone));
    // The page came back and is walked on.
    QTRY_VERIFY_WITH_TIMEOUT(clicks() >= 2, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(m_tab->webPage()->renderProcessPid() > 0, 10000);
}

void TestRandomFaults::renderProcessThatDiesDuringAnApplication()
{
    int drops = 0;
    connect(m_tab, &WebTab::sigDropWorkerRequests, this, [&drops] { ++drops; });
    m_worker->hold();
    QVERIFY(startRun());
    QTRY_COMPARE_WITH_TIMEOUT(m_worker->applyRequests(), 1, 60000);
    const qint64 pid = m_tab->webPage()->renderProcessPid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    // The application ends as a failure: its requests dropped, and the walk goes on from the list.
    QTRY_VERIFY_WITH_TIMEOUT(drops >= 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(clicks() >= 2, 60000);
    // Nothing of it was counted or recorded (the worker's dropped sequence reports nothing).
    QCOMPARE(m_tab->successCount(), 0);
    QVERIFY(TrialTabFixture::records().isEmpty());
}

void TestRandomFaults::workerThatNeverAnswers()
{
    int drops = 0;
    connect(m_tab, &WebTab::sigDropWorkerRequests, this, [&drops] { ++drops; });
    m_worker->hold();
    QVERIFY(startRun());
    QVERIFY(TrialTabFixture::waitForLog(EventLine::ApplyUnanswered, 1, 60000));
    // Its request dropped, the walk goes on to the next cell; nothing was recorded.
    QVERIFY(drops >= 1);
    QTRY_VERIFY_WITH_TIMEOUT(clicks() >= 2, 30000);
    QVERIFY(TrialTabFixture::records().isEmpty());
}

void TestRandomFaults::sessionEndedWithoutAutomaticLogin()
{
    bool posted = false;
    m_worker->onClick = [&](const QPoint &point) {
        if (!posted) {
            posted = true;
            // Automatic login was on for the first login; the session then ends with it off.
            m_fixture.settings().set<Settings::Field::autoLogin>(0);
            postFault(QStringLiteral("logout"), 1);
        }
        m_fixture.openGridItem(m_tab, point);
    };
    QVERIFY(startRun());
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.tipLabel()->text(), RandomRunTab::kLogInByHandText, 30000);
    QVERIFY(m_tab->waitingForLogin());
    QCOMPARE(clicks(), 1);
}

QTEST_MAIN(TestRandomFaults)
#include "tst_randomfaults.moc"
