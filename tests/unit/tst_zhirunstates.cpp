#include "model/LoginAttempts.h"
#include "model/ZhiRun.h"

#include <QTest>

using State = ZhiRun::State;
using Event = ZhiRun::Event;
using Action = ZhiRun::Action;
using Actions = QList<Action>;

Q_DECLARE_METATYPE(ZhiRun::State)
Q_DECLARE_METATYPE(ZhiRun::Event)
Q_DECLARE_METATYPE(ZhiRun::Action)

namespace {

const Actions kWalk{Action::StopTimers, Action::ScrollList, Action::StartGridPause};
const Actions kRetry{Action::StopTimers, Action::StartRetry};
const Actions kEnd{Action::StopTimers, Action::DropWorkerRequests, Action::EndRun};

} // namespace

// The random run's decisions: each (state, event) with its facts leads to one state and a list of actions, and the
// run's data (grid position, back-off) follows the actions taken.
class TestZhiRunStates : public QObject
{
    Q_OBJECT

private slots:
    void transitions_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<Event>("event");
        QTest::addColumn<bool>("listKnown");
        QTest::addColumn<bool>("pageDone");
        QTest::addColumn<State>("next");
        QTest::addColumn<Actions>("actions");

        const auto row = [](const char *name, State s, Event e, bool listKnown, bool pageDone, State n,
                            const Actions &a) { QTest::newRow(name) << s << e << listKnown << pageDone << n << a; };
        // Start and the run's ends.
        row("start", State::Idle, Event::Start, false, false, State::LoggingIn,
            {Action::StopTimers, Action::LoadLoginPage});
        row("start again during a run", State::Applying, Event::Start, true, false, State::LoggingIn,
            {Action::StopTimers, Action::LoadLoginPage});
        row("stop while applying", State::Applying, Event::Stop, true, false, State::Ended, kEnd);
        row("cap while waiting to retry", State::WaitingToRetry, Event::CapReached, true, false, State::Ended, kEnd);
        row("nothing left", State::WalkingList, Event::NothingLeft, true, false, State::Ended, kEnd);
        row("cap before any run: its notice", State::Idle, Event::CapReached, false, false, State::Idle,
            {Action::EndRun});
        row("application finished after the stop", State::Ended, Event::Applied, true, false, State::Ended,
            {Action::RecordSuccess});
        row("ended run ignores list pages", State::Ended, Event::ListPage, true, false, State::Ended, {});
        row("idle tab ignores list pages", State::Idle, Event::ListPage, false, false, State::Idle, {});
        row("idle tab ignores trial pages", State::Idle, Event::OpenTrial, false, false, State::Idle, {});
        row("ended run starts again", State::Ended, Event::Start, true, false, State::LoggingIn,
            {Action::StopTimers, Action::LoadLoginPage});

        // Logging in.
        row("logged in: a new page", State::LoggingIn, Event::LoggedInPage, false, false, State::WalkingList,
            {Action::StopTimers, Action::CaptureLoginName, Action::PickCategoryPage});
        row("logged in again: the same page", State::LoggingIn, Event::LoggedInPage, true, false, State::WalkingList,
            {Action::StopTimers, Action::CaptureLoginName, Action::LoadListPage});
        row("list before the login", State::LoggingIn, Event::ListPage, false, false, State::LoggingIn, {});
        row("login sent back to the list", State::LoggingIn, Event::ListPage, true, false, State::WalkingList, kWalk);
        row("login page failed", State::LoggingIn, Event::LoadFailed, false, false, State::WaitingToRetry, kRetry);
        row("login page is an error", State::LoggingIn, Event::ErrorPage, false, false, State::WaitingToRetry, kRetry);
        row("login page again", State::LoggingIn, Event::LoginPage, false, false, State::LoggingIn, {});

        // The list page.
        row("list page", State::WalkingList, Event::ListPage, true, false, State::WalkingList, kWalk);
        row("grid click", State::WalkingList, Event::GridPauseOver, true, false, State::OpeningItem,
            {Action::ClickGrid, Action::StartClickWatch});
        row("seventh step: new page", State::WalkingList, Event::GridPauseOver, true, true, State::WalkingList,
            {Action::PickCategoryPage});
        row("list 502", State::WalkingList, Event::ErrorPage, true, false, State::WaitingToRetry, kRetry);
        row("list failed", State::WalkingList, Event::LoadFailed, true, false, State::WaitingToRetry, kRetry);
        row("list unrecognised", State::WalkingList, Event::OtherPage, true, false, State::WaitingToRetry, kRetry);
        row("session ended on the list", State::WalkingList, Event::LoginPage, true, false, State::LoggingIn,
            {Action::StopTimers});
        row("back started a load", State::WalkingList, Event::LoadStarted, true, false, State::WalkingList,
            {Action::StopClickWatch});
        row("back started none", State::WalkingList, Event::ClickUnanswered, true, false, State::WalkingList,
            {Action::LoadListPage});
        row("stale timer on the list", State::WalkingList, Event::RetryDue, true, false, State::WalkingList, {});

        // The clicked item.
        row("click started a load", State::OpeningItem, Event::LoadStarted, true, false, State::OpeningItem,
            {Action::StopClickWatch});
        row("click opened nothing", State::OpeningItem, Event::ClickUnanswered, true, false, State::WalkingList,
            {Action::StartGridPause});
        row("open trial", State::OpeningItem, Event::OpenTrial, true, false, State::OnTrialPage,
            {Action::StopClickWatch, Action::LookUpAnswer});
        row("trial 502", State::OpeningItem, Event::ErrorPage, true, false, State::ReturningToList,
            {Action::StopClickWatch, Action::StartBackPause});
        row("trial failed or stopped", State::OpeningItem, Event::LoadFailed, true, false, State::ReturningToList,
            {Action::StopClickWatch, Action::StartBackPause});
        row("trial without a marker", State::OpeningItem, Event::OtherPage, true, false, State::ReturningToList,
            {Action::StopClickWatch, Action::StartBackPause});
        row("already applied", State::OpeningItem, Event::AppliedTrial, true, false, State::WalkingList,
            {Action::StopClickWatch, Action::GoBack});
        row("trial ended", State::OpeningItem, Event::EndedTrial, true, false, State::WalkingList,
            {Action::StopClickWatch, Action::DropCategory, Action::GoBack});
        row("session ended on the item", State::OpeningItem, Event::LoginPage, true, false, State::LoggingIn,
            {Action::StopClickWatch});
        row("click landed on a list", State::OpeningItem, Event::ListPage, true, false, State::WalkingList, kWalk);

        // The trial page and the application.
        row("answer found", State::OnTrialPage, Event::AnswerFound, true, false, State::Applying,
            {Action::StartApplyWatch, Action::Apply});
        row("worker never answers", State::Applying, Event::ApplyUnanswered, true, false, State::WalkingList,
            {Action::DropWorkerRequests, Action::GoBack});
        row("stale apply limit", State::WalkingList, Event::ApplyUnanswered, true, false, State::WalkingList, {});
        row("no answer", State::OnTrialPage, Event::AnswerNotFound, true, false, State::WalkingList, {Action::GoBack});
        row("lookup dropped", State::OnTrialPage, Event::LookupDropped, true, false, State::OnTrialPage, {});
        row("reload while applying", State::Applying, Event::OpenTrial, true, false, State::Applying, {});
        row("late failure while applying", State::Applying, Event::LoadFailed, true, false, State::Applying, {});
        row("applied", State::Applying, Event::Applied, true, false, State::WalkingList,
            {Action::RecordSuccess, Action::GoBack});
        row("page changed before the worker was asked", State::Applying, Event::LookupDropped, true, false,
            State::OnTrialPage, {});
        row("apply failed", State::Applying, Event::ApplyFailed, true, false, State::WalkingList, {Action::GoBack});
        row("late result after the run moved on", State::WalkingList, Event::Applied, true, false, State::WalkingList,
            {});

        // Recovery.
        row("back pause over", State::ReturningToList, Event::BackPauseOver, true, false, State::WalkingList,
            {Action::LoadListPage});
        row("retry due", State::WaitingToRetry, Event::RetryDue, true, false, State::WalkingList,
            {Action::LoadListPage});
        row("retry due before any list", State::WaitingToRetry, Event::RetryDue, false, false, State::LoggingIn,
            {Action::LoadLoginPage});
        row("stopped load after its deadline", State::WaitingToRetry, Event::LoadFailed, true, false,
            State::WaitingToRetry, {});
        row("list back while waiting", State::WaitingToRetry, Event::ListPage, true, false, State::WalkingList, kWalk);
        row("render process gone", State::OnTrialPage, Event::RenderProcessGone, true, false, State::OnTrialPage,
            {Action::ReloadPage});

        // Verification pages.
        row("verification while walking", State::OpeningItem, Event::VerificationShown, true, false,
            State::PausedForVerification, {Action::StopTimers});
        row("verification before any run", State::Idle, Event::VerificationShown, false, false, State::Idle, {});
        row("solved on the list", State::PausedForVerification, Event::ListPage, true, false, State::WalkingList,
            kWalk);
        row("solved on an item", State::PausedForVerification, Event::OpenTrial, true, false, State::WalkingList,
            {Action::LoadListPage});
        row("solved during the login", State::PausedForVerification, Event::LoggedInPage, false, false,
            State::WalkingList, {Action::StopTimers, Action::CaptureLoginName, Action::PickCategoryPage});
        row("solved on another page before the login", State::PausedForVerification, Event::OtherPage, false, false,
            State::LoggingIn, {Action::LoadLoginPage});
    }
    void transitions()
    {
        QFETCH(State, state);
        QFETCH(Event, event);
        QFETCH(bool, listKnown);
        QFETCH(bool, pageDone);
        QFETCH(State, next);
        QFETCH(Actions, actions);
        const ZhiRun::Transition result = ZhiRun::transition(state, event, {listKnown, pageDone});
        QCOMPARE(ZhiRun::stateName(result.state), ZhiRun::stateName(next));
        QCOMPARE(result.actions, actions);
    }

    // The list page's six cells, then a new page; a click whose item ended on the login page is made again.
    void gridFollowsTheClicks()
    {
        ZhiRun run;
        run.setGrid({430, 279, 400, 165});
        run.moveStart(430, 279);
        run.handle(Event::Start);
        QCOMPARE(run.handle(Event::LoggedInPage).last(), Action::PickCategoryPage);
        QList<QPoint> clicks;
        for (int i = 0; i < 6; ++i) {
            run.handle(Event::ListPage);
            QCOMPARE(run.handle(Event::GridPauseOver).first(), Action::ClickGrid);
            clicks << run.clickPoint();
            QCOMPARE(run.clickNum(), i + 1);
            run.handle(Event::AppliedTrial);
        }
        QCOMPARE(clicks, (QList<QPoint>{{430, 279}, {830, 279}, {430, 444}, {830, 444}, {430, 609}, {830, 609}}));
        run.handle(Event::ListPage);
        QCOMPARE(run.handle(Event::GridPauseOver), Actions{Action::PickCategoryPage});
        QCOMPARE(run.clickNum(), 0);

        // Two clicks on the new page; the second item's page is the login page.
        for (int i = 0; i < 2; ++i) {
            run.handle(Event::ListPage);
            run.handle(Event::GridPauseOver);
            if (i == 0)
                run.handle(Event::AppliedTrial);
        }
        QCOMPARE(run.clickPoint(), QPoint(830, 279));
        run.handle(Event::LoginPage);
        QCOMPARE(run.state(), State::LoggingIn);
        QCOMPARE(run.handle(Event::LoggedInPage).last(), Action::LoadListPage);
        run.handle(Event::ListPage);
        run.handle(Event::GridPauseOver);
        QCOMPARE(run.clickNum(), 2);
        QCOMPARE(run.clickPoint(), QPoint(830, 279));
    }

    // While the list keeps failing the wait doubles up to its longest; the first good load starts again short.
    void backOffDoublesAndResets()
    {
        ZhiRun run;
        ZhiRun::Timings timings;
        timings.retryFirstMs = 10000;
        timings.retryMaxMs = 300000;
        run.setTimings(timings);
        run.handle(Event::Start);
        run.handle(Event::LoggedInPage);
        QList<int> waits;
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(run.handle(Event::ErrorPage), kRetry);
            waits << run.retryDelayMs();
            QCOMPARE(run.retryCount(), i + 1);
            QCOMPARE(run.handle(Event::RetryDue), Actions{Action::LoadListPage});
        }
        QCOMPARE(waits, (QList<int>{10000, 20000, 40000, 80000, 160000, 300000, 300000, 300000}));
        run.handle(Event::ListPage);
        run.handle(Event::GridPauseOver);
        run.handle(Event::OpenTrial);
        run.handle(Event::AnswerNotFound);
        run.handle(Event::LoadFailed);
        QCOMPARE(run.retryDelayMs(), 10000);
        QCOMPARE(run.retryCount(), 1);
    }

    void loginPressesPerHour_data()
    {
        QTest::addColumn<QList<int>>("pressedAtMinutes");
        QTest::addColumn<int>("askedAtMinute");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("none yet") << QList<int>{} << 0 << true;
        QTest::newRow("two in the hour") << QList<int>{0, 10} << 20 << true;
        QTest::newRow("three in the hour") << QList<int>{0, 10, 20} << 30 << false;
        QTest::newRow("the first an hour old") << QList<int>{0, 10, 20} << 60 << true;
        QTest::newRow("three at once, just before the hour") << QList<int>{5, 5, 5} << 64 << false;
    }
    void loginPressesPerHour()
    {
        QFETCH(QList<int>, pressedAtMinutes);
        QFETCH(int, askedAtMinute);
        QFETCH(bool, allowed);
        const QDateTime start(QDate(2026, 12, 17), QTime(8, 0), Qt::UTC);
        LoginAttempts attempts(3);
        for (const int minute : std::as_const(pressedAtMinutes)) {
            QVERIFY(attempts.allowed(start.addSecs(minute * 60)));
            attempts.pressed(start.addSecs(minute * 60));
        }
        QCOMPARE(attempts.allowed(start.addSecs(askedAtMinute * 60)), allowed);
    }
};

QTEST_GUILESS_MAIN(TestZhiRunStates)
#include "tst_zhirunstates.moc"
