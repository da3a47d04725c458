#include "RandomTabFixture.h"
#include "StandInWorker.h"

#include "core/LocalClock.h"
#include "core/NewDayTimer.h"
#include "core/Settings.h"
#include "model/DailyCap.h"
#include "modes/RandomRunTab.h"
#include "persistence/ResultDatabase.h"
#include "web/WebPage.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

// The random tab in a test window against the simulator, with a stand-in for the mouse-action worker: the grid walk,
// the category pages, what is applied for, counted and recorded, and pages that change under a step.
class TestRandomTab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void gridPositionsAndTheSeventhLoad();
    void emptyPageSendsItsCategoryBackToPage1();
    void alreadyAppliedPageIsSkippedUnrecorded();
    void limitTextAfterThe21stSuccess();
    void noClickOnAListPageBeforeTheLogin();
    void newStartPositionForTheNextClick();
    void reloadDuringTheApplicationIsNotANewTrial();
    void failureIsNeitherCountedNorRecorded();
    void lookupOfAChangedPageIsDropped();
    void stopEndsTheRunAndAStartBeginsAnother();
    void dayLimitWaitsForTheNextDay();

private:
    bool startRun() { return m_fixture.startRun(); }
    QString listAddress(int page) { return m_fixture.listAddress(page); }

    RandomTabFixture m_fixture;
    StandInWorker *m_worker = nullptr;
    RandomRunTab *m_tab = nullptr;
};

void TestRandomTab::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestRandomTab::init()
{
    QVERIFY(m_fixture.make());
    const Settings &settings = m_fixture.settings();
    QCOMPARE(settings.chosenCategories(), QStringList{QStringLiteral("测试&") + m_fixture.category()});
    QCOMPARE(settings.randomStart(), QPoint(430, 279));
    QCOMPARE(settings.randomArea(), QSize(400, 165));
    m_tab = m_fixture.tab();
    m_worker = m_fixture.worker();
}

void TestRandomTab::cleanup()
{
    m_fixture.clear();
    m_tab = nullptr;
    m_worker = nullptr;
}

void TestRandomTab::gridPositionsAndTheSeventhLoad()
{
    // The list page each click was asked for on: a new one is a category page picked anew.
    QStringList pages;
    m_worker->onClick = [&](const QPoint &point) {
        pages << m_tab->listUrl().toString();
        m_fixture.openGridItem(m_tab, point);
    };
    QVERIFY(startRun());
    QCOMPARE(m_tab->listUrl(), QUrl(listAddress(1)));
    // Six items of the page, each opened, handled and left again; the seventh load of the page moves on.
    QTRY_VERIFY_WITH_TIMEOUT(m_worker->clicks().size() >= 7, 240000);
    const QList<QPoint> expected{{430, 279}, {830, 279}, {430, 444}, {830, 444}, {430, 609}, {830, 609}, {430, 279}};
    QCOMPARE(m_worker->clicks().mid(0, 7), expected);
    // Two category pages picked: the first after the login, the second after six items.
    QCOMPARE(pages.mid(0, 7), QStringList(6, listAddress(1)) << listAddress(2));
    // The seventh click is the first of the category's page 2, asked for by that page's own load.
    QCOMPARE(m_tab->listUrl(), QUrl(listAddress(2)));
    QCOMPARE(m_tab->clickNum(), int(m_worker->clicks().size()) - 6);
}

void TestRandomTab::emptyPageSendsItsCategoryBackToPage1()
{
    // Each cell's point on its item, as the user calibrates it: the walk sees which cells hold one.
    QVERIFY(m_fixture.calibrateGrid(m_tab));
    RandomRun::Timings timings;
    timings.gridPauseMs = 100;
    timings.backPauseMs = 100;
    timings.clickAnswerMs = 300; // the clicks open nothing here: on to the next cell soon
    m_tab->setTimings(timings);
    QStringList pages;
    m_worker->onClick = [&](const QPoint &) { pages << m_tab->listUrl().toString(); };
    QVERIFY(startRun());
    // The category's twelve trials fill pages 1 and 2; page 3 holds nothing and is not clicked at all.
    QTRY_VERIFY_WITH_TIMEOUT(pages.size() >= 13, 120000);
    QCOMPARE(pages.mid(0, 6), QStringList(6, listAddress(1)));
    QCOMPARE(pages.mid(6, 6), QStringList(6, listAddress(2)));
    QCOMPARE(pages.at(12), listAddress(1));
    QCOMPARE(TrialTabFixture::log().filter(RandomRunTab::kEmptyListLine).size(), 1);
    QVERIFY(TrialTabFixture::log().filter(RandomRunTab::kEmptyListLine).constFirst().contains(listAddress(3)));
}

void TestRandomTab::alreadyAppliedPageIsSkippedUnrecorded()
{
    QVERIFY(startRun());
    m_tab->slotOpenUrl(QUrl(m_fixture.trial(QStringLiteral("applied"))[u"url"].toString()));
    QVERIFY(TrialTabFixture::waitForLog(QStringLiteral("此页面已经提交过申请啦,因此进入下一条")));
    // Back on the list page, whose load takes the next step.
    QTRY_COMPARE_WITH_TIMEOUT(m_worker->clicks().size(), 2, 30000);
    QCOMPARE(m_tab->webView()->url(), QUrl(listAddress(1)));
    QCOMPARE(m_worker->applyRequests(), 0);
    QVERIFY(TrialTabFixture::records().isEmpty());
}

void TestRandomTab::limitTextAfterThe21stSuccess()
{
    m_tab->setSuccessCountForTests(20);
    QVERIFY(startRun());
    const QJsonObject trial = m_fixture.trial(QStringLiteral("open"), QStringLiteral("plain"));
    // The lines as the tab leaves them on the worker's answer (the list page's load then shows its progress).
    QString count;
    QString tip;
    connect(m_worker, &StandInWorker::sigFinished, this, [&] {
        count = m_fixture.countLabel()->text();
        tip = m_fixture.tipLabel()->text();
    });
    m_tab->slotOpenUrl(QUrl(trial[u"url"].toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_tab->successCount(), 21, 40000);
    QCOMPARE(count, QStringLiteral("<font size=5>成功次数:21 失败次数:0</font>"));
    QCOMPARE(tip, QStringLiteral("<font color=white size=5>淘宝试用上限已到...</font>"));
    const QList<TrialTabFixture::Record> records = TrialTabFixture::records();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].address, trial[u"url"].toString());
    QCOMPARE(records[0].title, trial[u"title"].toString());
    QCOMPARE(records[0].state, QStringLiteral("申请成功"));
}

void TestRandomTab::noClickOnAListPageBeforeTheLogin()
{
    m_tab->showListPage();
    QVERIFY(m_fixture.waitForRecognised(m_fixture.settings().listPage()));
    // The list page was handled; a second page load shows that nothing was left pending.
    m_tab->slotOpenUrl(QUrl(listAddress(1)));
    QVERIFY(m_fixture.waitForRecognised(listAddress(1)));
    QVERIFY(m_worker->clicks().isEmpty());
    QVERIFY(!m_tab->walking());
}

void TestRandomTab::newStartPositionForTheNextClick()
{
    QVERIFY(startRun());
    QCOMPARE(m_worker->clicks(), QList<QPoint>{QPoint(430, 279)});
    // As the settings dialog saves it.
    m_fixture.settings().setRandomStart(QPoint(500, 300));
    m_tab->webView()->reload();
    QTRY_COMPARE_WITH_TIMEOUT(m_worker->clicks().size(), 2, 30000);
    // The count goes on: the second position of the walk, from the new start.
    QCOMPARE(m_worker->clicks().at(1), QPoint(500 + 400, 300));
    QCOMPARE(m_tab->clickNum(), 2);
}

void TestRandomTab::reloadDuringTheApplicationIsNotANewTrial()
{
    QVERIFY(startRun());
    m_worker->hold();
    const QJsonObject trial = m_fixture.trial(QStringLiteral("open"), QStringLiteral("plain"));
    m_tab->slotOpenUrl(QUrl(trial[u"url"].toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_worker->applyRequests(), 1, 40000);
    m_tab->webView()->reload();
    QVERIFY(m_fixture.waitForRecognised(trial[u"url"].toString(), 2));
    m_worker->release();
    // The application ends, the tab goes back and walks on: one request, one record.
    QTRY_COMPARE_WITH_TIMEOUT(m_worker->clicks().size(), 2, 40000);
    QCOMPARE(m_worker->applyRequests(), 1);
    QCOMPARE(TrialTabFixture::records().size(), 1);
    QCOMPARE(m_tab->successCount(), 1);
}

void TestRandomTab::failureIsNeitherCountedNorRecorded()
{
    QVERIFY(startRun());
    m_worker->answers = {false};
    const QString before = m_fixture.countLabel()->text();
    m_tab->slotOpenUrl(QUrl(m_fixture.trial(QStringLiteral("open"), QStringLiteral("plain"))[u"url"].toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_worker->clicks().size(), 2, 40000);
    QCOMPARE(m_worker->applyRequests(), 1);
    QCOMPARE(m_tab->successCount(), 0);
    QCOMPARE(m_fixture.countLabel()->text(), before);
    QVERIFY(TrialTabFixture::records().isEmpty());
    QCOMPARE(TrialTabFixture::settingsDialogs(), 0);
    QCOMPARE(m_tab->webView()->url(), QUrl(listAddress(1)));
}

void TestRandomTab::lookupOfAChangedPageIsDropped()
{
    QVERIFY(startRun());
    // Its answer only a rendered item page shows: the lookup takes long enough for the page to change under it.
    const QJsonObject first = m_fixture.trial(QStringLiteral("open"), QStringLiteral("script"));
    const QJsonObject second = m_fixture.trial(QStringLiteral("open"), QStringLiteral("nbsp"));
    // As soon as the lookup of the first page has its question, another trial page replaces it.
    QTimer replace;
    replace.setInterval(0);
    connect(&replace, &QTimer::timeout, this, [&] {
        if (TrialTabFixture::log().filter(QStringLiteral("问题是:")).isEmpty())
            return;
        replace.stop();
        m_tab->slotOpenUrl(QUrl(second[u"url"].toString()));
    });
    // Held, so the check below sees the tab while the application is under way: once it ends, going back lands on
    // the first trial page, which the walk may then apply for in its own right.
    m_worker->hold();
    replace.start();
    m_tab->slotOpenUrl(QUrl(first[u"url"].toString()));
    // The first page's lookup is dropped once the second page is recognised; at the latest, before its answer would
    // be written or clicked.
    QVERIFY(m_fixture.waitForRecognised(second[u"url"].toString()));
    // Only the second page is applied for and recorded.
    QTRY_COMPARE_WITH_TIMEOUT(m_worker->applyRequests(), 1, 40000);
    QCOMPARE(m_tab->webView()->url(), QUrl(second[u"url"].toString()));
    m_worker->release();
    QTRY_COMPARE_WITH_TIMEOUT(TrialTabFixture::records().size(), 1, 40000);
    QCOMPARE(TrialTabFixture::records()[0].address, second[u"url"].toString());
}

void TestRandomTab::stopEndsTheRunAndAStartBeginsAnother()
{
    QVERIFY(startRun());
    int drops = 0;
    connect(m_tab, &WebTab::sigDropWorkerRequests, this, [&drops] { ++drops; });
    m_worker->hold();
    const QJsonObject trial = m_fixture.trial(QStringLiteral("open"), QStringLiteral("plain"));
    m_tab->slotOpenUrl(QUrl(trial[u"url"].toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_worker->applyRequests(), 1, 40000);

    QTest::mouseClick(m_tab->stopButton(), Qt::LeftButton);
    QCOMPARE(drops, 1);
    QVERIFY(!m_tab->walking());
    QCOMPARE(m_fixture.tipLabel()->text(), RandomRunTab::kStoppedText);
    // A sequence that ended all the same is a whole application: recorded, and the stopped run stays on its page.
    m_worker->release();
    QTRY_COMPARE(TrialTabFixture::records().size(), 1);
    QCOMPARE(m_tab->webView()->url(), QUrl(trial[u"url"].toString()));
    // A list page that loads now is not walked.
    const int listLoads = int(m_fixture.recognised().count(listAddress(1)));
    m_tab->slotOpenUrl(QUrl(listAddress(1)));
    QVERIFY(m_fixture.waitForRecognised(listAddress(1), listLoads + 1));
    QCOMPARE(m_worker->clicks().size(), 1);

    // Started again, the run logs in and walks.
    m_tab->takeStoredChoice();
    QTRY_COMPARE_WITH_TIMEOUT(m_worker->clicks().size(), 2, 60000);
    QVERIFY(m_tab->walking());
}

void TestRandomTab::dayLimitWaitsForTheNextDay()
{
    // One more success today reaches the cap.
    const int limit = ResultDatabase::dailySuccess(LocalClock::today()).value_or(0) + 1;
    m_fixture.settings().set<Settings::Field::randomDayLimit>(limit);
    auto restore = qScopeGuard([this] {
        LocalClock::setOffsetForTests(0);
        m_fixture.settings().set<Settings::Field::randomDayLimit>(0);
    });
    QList<RunNotice> notices;
    connect(m_tab, &RandomRunTab::userNeeded, this, [&notices](RunNotice notice) { notices << notice; });
    QVERIFY(startRun());
    m_tab->slotOpenUrl(QUrl(m_fixture.trial(QStringLiteral("open"), QStringLiteral("plain"))[u"url"].toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_tab->runState(), RandomRun::State::WaitingForNewDay, 40000);
    // It waits, and says until when: the next local midnight.
    const QDateTime midnight(LocalClock::today().addDays(1), QTime(0, 0));
    QCOMPARE(m_tab->waitingUntil(), midnight);
    QVERIFY(m_fixture.tipLabel()->text().contains(midnight.toString(QStringLiteral("HH:mm:ss"))));
    QCOMPARE(notices, QList<RunNotice>{RunNotice::DailyCap});
    QCOMPARE(TrialTabFixture::records().size(), 1);
    QCOMPARE(ResultDatabase::dailySuccess(LocalClock::today()), std::optional<int>(limit));
    QCOMPARE(m_worker->clicks().size(), 1);

    // A second start while it waits leaves it waiting.
    m_tab->startWithStoredChoice();
    QCOMPARE(m_tab->runState(), RandomRun::State::WaitingForNewDay);

    // Past midnight (the clock moved, not waited for) the count starts again and the walk goes on by itself.
    LocalClock::setOffsetForTests(LocalClock::now().secsTo(midnight) + 60);
    m_tab->findChild<NewDayTimer *>()->check();
    QTRY_VERIFY_WITH_TIMEOUT(m_worker->clicks().size() >= 2, 60000);
    QVERIFY(m_tab->walking());
    QVERIFY(m_fixture.waitForStateEvent(RandomRun::Event::NewDay));
    QVERIFY(TrialTabFixture::waitForLog(RandomRunTab::kNewDayLine));
}

QTEST_MAIN(TestRandomTab)
#include "tst_randomtab.moc"
