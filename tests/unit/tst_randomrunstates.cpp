#include "model/LoginAttempts.h"
#include "model/RandomRun.h"

#include <QTest>

using State = RandomRun::State;
using Event = RandomRun::Event;
using Action = RandomRun::Action;
using Actions = QList<Action>;

Q_DECLARE_METATYPE(RandomRun::State)
Q_DECLARE_METATYPE(RandomRun::Event)
Q_DECLARE_METATYPE(RandomRun::Action)

namespace {

const Actions kWalk{Action::StopTimers, Action::ScrollList, Action::StartGridPause};
const Actions kRetry{Action::StopTimers, Action::StartRetry};
const Actions kEnd{Action::StopTimers, Action::DropWorkerRequests, Action::EndRun};
const Actions kNewDay{Action::StopTimers, Action::DropWorkerRequests, Action::WaitForNewDay};
const Actions kDropAndRetry{Action::StopTimers, Action::DropWorkerRequests, Action::StartRetry};

// Facts beyond listKnown and pageDone, as flags of a row.
enum MoreFacts
{
    PageEmpty = 1,
    RenderDying = 2,
    PickPending = 4
};

constexpr State kLastState = State::Ended;
constexpr Event kLastEvent = Event::NewDay;

bool active(State s)
{
    return s != State::Idle && s != State::Ended;
}

} // namespace

// The random run's decisions: each (state, event) with its facts leads to one state and a list of actions, and the
// run's data (grid position, back-off) follows the actions taken.
class TestRandomRunStates : public QObject
{
    Q_OBJECT

private slots:
    void transitions_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<Event>("event");
        QTest::addColumn<bool>("listKnown");
        QTest::addColumn<bool>("pageDone");
        QTest::addColumn<int>("more");
        QTest::addColumn<State>("next");
        QTest::addColumn<Actions>("actions");

        const auto row = [](const char *name, State s, Event e, bool listKnown, bool pageDone, State n,
                            const Actions &a,
                            int more = 0) { QTest::newRow(name) << s << e << listKnown << pageDone << more << n << a; };
        // Start and the run's ends.
        row("start", State::Idle, Event::Start, false, false, State::LoggingIn,
            {Action::StopTimers, Action::LoadLoginPage});
        row("start again during a run", State::Applying, Event::Start, true, false, State::LoggingIn,
            {Action::StopTimers, Action::LoadLoginPage});
        row("stop while applying", State::Applying, Event::Stop, true, false, State::Ended, kEnd);
        row("cap while waiting to retry", State::WaitingToRetry, Event::CapReached, true, false,
            State::WaitingForNewDay, kNewDay);
        row("cap while walking", State::WalkingList, Event::CapReached, true, false, State::WaitingForNewDay, kNewDay);
        row("nothing left", State::WalkingList, Event::NothingLeft, true, false, State::Ended, kEnd);
        row("start with the cap reached waits too", State::Idle, Event::CapReached, false, false,
            State::WaitingForNewDay, kNewDay);
        row("count unreadable", State::WalkingList, Event::CountUnreadable, true, false, State::WaitingToRetry,
            kDropAndRetry);
        row("count unreadable at the start", State::Ended, Event::CountUnreadable, true, false, State::WaitingToRetry,
            kDropAndRetry);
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
        row("page without items: back to page 1", State::WalkingList, Event::GridPauseOver, true, true,
            State::WalkingList, {Action::MarkPageEmpty, Action::PickCategoryPage}, PageEmpty);
        row("every page 1 empty", State::WalkingList, Event::ListsEmpty, true, false, State::WaitingToRetry, kRetry);
        row("every category ended today", State::WalkingList, Event::TrialsOverToday, true, false,
            State::WaitingForNewDay, {Action::StopTimers, Action::WaitForNewDay});
        row("retry after empty lists picks anew", State::WaitingToRetry, Event::RetryDue, true, false,
            State::WalkingList, {Action::PickCategoryPage}, PickPending);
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
        row("trial ended: its category set aside", State::OpeningItem, Event::EndedTrial, true, false,
            State::WalkingList, {Action::StopClickWatch, Action::SetCategoryAside, Action::GoBack});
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
        row("render gone while applying: a failure", State::Applying, Event::RenderProcessGone, true, false,
            State::WalkingList, {Action::StopTimers, Action::DropWorkerRequests, Action::LoadListPage});
        row("render keeps dying: the back-off", State::OnTrialPage, Event::RenderProcessGone, true, false,
            State::WaitingToRetry, kDropAndRetry, RenderDying);
        row("render keeps dying while applying", State::Applying, Event::RenderProcessGone, true, false,
            State::WaitingToRetry, kDropAndRetry, RenderDying);
        row("applied after the render died is not counted", State::WalkingList, Event::Applied, true, false,
            State::WalkingList, {});

        // Deadlines.
        row("login page shown again, then nothing", State::LoggingIn, Event::StateTimedOut, true, false,
            State::WaitingToRetry, kRetry);
        row("grid read never answered", State::WalkingList, Event::StateTimedOut, true, false, State::WaitingToRetry,
            kRetry);
        row("lookup without an end", State::OnTrialPage, Event::StateTimedOut, true, false, State::WaitingToRetry,
            kRetry);
        row("apply without an end", State::Applying, Event::StateTimedOut, true, false, State::WaitingToRetry,
            kDropAndRetry);
        row("nobody solved the verification", State::PausedForVerification, Event::StateTimedOut, true, false,
            State::WaitingToRetry, kRetry);
        row("verification again while paused", State::PausedForVerification, Event::VerificationShown, true, false,
            State::PausedForVerification, {});
        row("retry never came", State::WaitingToRetry, Event::StateTimedOut, true, false, State::WalkingList,
            {Action::LoadListPage});

        // Days.
        row("new day after the cap", State::WaitingForNewDay, Event::NewDay, true, false, State::WalkingList,
            {Action::LoadListPage});
        row("new day after every category ended", State::WaitingForNewDay, Event::NewDay, true, false,
            State::WalkingList, {Action::PickCategoryPage}, PickPending);
        row("new day before any list", State::WaitingForNewDay, Event::NewDay, false, false, State::LoggingIn,
            {Action::LoadLoginPage});
        row("list pages ignored until the new day", State::WaitingForNewDay, Event::ListPage, true, false,
            State::WaitingForNewDay, {});
        row("an application that ends while waiting is recorded", State::WaitingForNewDay, Event::Applied, true, false,
            State::WaitingForNewDay, {Action::RecordSuccess});
        row("stop while waiting for the new day", State::WaitingForNewDay, Event::Stop, true, false, State::Ended,
            kEnd);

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
        QFETCH(int, more);
        QFETCH(State, next);
        QFETCH(Actions, actions);
        const RandomRun::Facts facts{listKnown, pageDone, bool(more & PageEmpty), bool(more & RenderDying),
                                     bool(more & PickPending)};
        const RandomRun::Transition result = RandomRun::transition(state, event, facts);
        QCOMPARE(RandomRun::stateName(result.state), RandomRun::stateName(next));
        QCOMPARE(result.actions, actions);
    }

    // Whatever happens in whatever state, with whatever facts: a run that is not idle or ended always has a deadline
    // armed, also right after one passed, and one that becomes idle or ended has none.
    void everyActiveStateKeepsADeadline()
    {
        RandomRun::Timings timings;
        for (int s = 0; s <= int(kLastState); ++s) {
            const auto state = State(s);
            const int deadline = RandomRun::deadlineFor(state, timings, 10000, 3600000);
            QVERIFY2(active(state) == (deadline > 0), RandomRun::stateName(state));
            for (int e = 0; e <= int(kLastEvent); ++e) {
                const auto event = Event(e);
                for (int f = 0; f < 32; ++f) {
                    const RandomRun::Facts facts{bool(f & 1), bool(f & 2), bool(f & 4), bool(f & 8), bool(f & 16)};
                    // Armed when the state was entered; a passed deadline is armed no longer.
                    bool armed = active(state) && event != Event::StateTimedOut;
                    const RandomRun::Transition next = RandomRun::decide(state, event, facts);
                    for (const Action action : next.actions) {
                        if (action == Action::ArmDeadline)
                            armed = true;
                        else if (action == Action::ClearDeadline)
                            armed = false;
                    }
                    const QByteArray where = QByteArray(RandomRun::stateName(state)) + " + " +
                                             RandomRun::eventName(event) + " facts " + QByteArray::number(f);
                    QVERIFY2(armed == active(next.state), where.constData());
                    // A deadline that passed must move the run: staying put would wait for the next one for good.
                    if (event == Event::StateTimedOut && active(state))
                        QVERIFY2(next.actions.size() > 1, where.constData());
                }
            }
        }
    }

    // The list page's six cells, then a new page; a click whose item ended on the login page is made again.
    void gridFollowsTheClicks()
    {
        RandomRun run;
        run.setGrid({430, 279, 400, 165});
        run.moveStart(430, 279);
        run.handle(Event::Start);
        QVERIFY(run.handle(Event::LoggedInPage).contains(Action::PickCategoryPage));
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
        QCOMPARE(run.handle(Event::GridPauseOver), (Actions{Action::PickCategoryPage, Action::ArmDeadline}));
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
        QVERIFY(run.handle(Event::LoggedInPage).contains(Action::LoadListPage));
        run.handle(Event::ListPage);
        run.handle(Event::GridPauseOver);
        QCOMPARE(run.clickNum(), 2);
        QCOMPARE(run.clickPoint(), QPoint(830, 279));
    }

    // While the list keeps failing the wait doubles up to its longest; the first good load starts again short.
    void backOffDoublesAndResets()
    {
        RandomRun run;
        RandomRun::Timings timings;
        timings.retryFirstMs = 10000;
        timings.retryMaxMs = 300000;
        run.setTimings(timings);
        run.handle(Event::Start);
        run.handle(Event::LoggedInPage);
        QList<int> waits;
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(run.handle(Event::ErrorPage), kRetry + Actions{Action::ArmDeadline});
            waits << run.retryDelayMs();
            QCOMPARE(run.retryCount(), i + 1);
            QCOMPARE(run.handle(Event::RetryDue), (Actions{Action::LoadListPage, Action::ArmDeadline}));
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
        // When refused, the next press is allowed once the oldest press of the hour has left it.
        const QDateTime next = attempts.nextAllowedAt(start.addSecs(askedAtMinute * 60));
        QCOMPARE(next.isValid(), !allowed);
        if (!allowed) {
            QVERIFY(!attempts.allowed(next.addSecs(-1)));
            QVERIFY(attempts.allowed(next));
        }
    }

    // The site's error text for the saved account stops every further press until the user logs in or changes it;
    // the user is told once for each reason.
    void refusedAccountIsNotTriedAgain()
    {
        LoginAttempts attempts(3);
        const QString account = QStringLiteral("qfdemo\nwrong");
        QVERIFY(!attempts.takeAnswer());
        attempts.pressed();
        QVERIFY(attempts.takeAnswer());
        QVERIFY(!attempts.takeAnswer()); // one answer per press
        attempts.refuse(account);
        QVERIFY(attempts.isRefused(account));
        QVERIFY(attempts.firstBlock(2));
        QVERIFY(!attempts.firstBlock(2));
        QVERIFY(attempts.firstBlock(1));
        QVERIFY(!attempts.isRefused(QStringLiteral("qfdemo\nright")));
        attempts.loggedIn();
        QVERIFY(!attempts.isRefused(account));
        QVERIFY(attempts.firstBlock(2));
    }
};

QTEST_GUILESS_MAIN(TestRandomRunStates)
#include "tst_randomrunstates.moc"
