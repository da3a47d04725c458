#include "model/RandomRun.h"

#include "core/Settings.h"

#include <algorithm>
#include <iterator>
#include <limits>

using State = RandomRun::State;
using Event = RandomRun::Event;
using Action = RandomRun::Action;
using Transition = RandomRun::Transition;

namespace {

// A list page to walk: whatever was awaited is over; the page settles, then its next cell is clicked.
Transition walkList()
{
    return {State::WalkingList, {Action::StopTimers, Action::ScrollList, Action::StartGridPause}};
}

// Back to the list page being walked, or to the login page when none has been picked since the start.
Transition backToWalk(const RandomRun::Facts &facts, QList<Action> first = {})
{
    if (!facts.listKnown)
        return {State::LoggingIn, first << Action::LoadLoginPage};
    return {State::WalkingList, first << Action::LoadListPage};
}

// The logged-in page: the walk starts on a newly picked page, or after a login that the session's end asked for,
// goes on with the list page it was walking.
Transition loggedIn(const RandomRun::Facts &facts)
{
    return {State::WalkingList,
            {Action::StopTimers, Action::CaptureLoginName,
             facts.listKnown ? Action::LoadListPage : Action::PickCategoryPage}};
}

// A page that the walk's click or the list's history brought while it expects an item (or a list page).
Transition itemPage(State state, Event event, const RandomRun::Facts &facts)
{
    switch (event) {
    case Event::LoggedInPage:
        return loggedIn(facts);
    case Event::ListPage:
        return walkList();
    case Event::OpenTrial:
        return {State::OnTrialPage, {Action::StopClickWatch, Action::LookUpAnswer}};
    case Event::AppliedTrial:
        return {State::WalkingList, {Action::StopClickWatch, Action::GoBack}};
    case Event::EndedTrial:
        return {State::WalkingList, {Action::StopClickWatch, Action::SetCategoryAside, Action::GoBack}};
    case Event::ErrorPage:
    case Event::OtherPage:
    case Event::LoadFailed:
        return {State::ReturningToList, {Action::StopClickWatch, Action::StartBackPause}};
    case Event::LoginPage:
        return {State::LoggingIn, {Action::StopClickWatch}};
    default:
        return {state, {}};
    }
}

} // namespace

Transition RandomRun::transition(State state, Event event, const Facts &facts)
{
    const bool running = state != State::Idle && state != State::Ended;
    // What holds whatever the run is doing.
    switch (event) {
    case Event::Start:
        return {State::LoggingIn, {Action::StopTimers, Action::LoadLoginPage}};
    case Event::Stop:
    case Event::NothingLeft:
        // Without a run only the notice is shown (a start with nothing chosen).
        if (!running && event != Event::Stop)
            return {state, {Action::EndRun}};
        return {State::Ended, {Action::StopTimers, Action::DropWorkerRequests, Action::EndRun}};
    case Event::CapReached:
        // Also at a start: the run waits for the next day instead of ending.
        return {State::WaitingForNewDay, {Action::StopTimers, Action::DropWorkerRequests, Action::WaitForNewDay}};
    case Event::CountUnreadable:
        // The count could be past the cap: nothing is applied for until it can be read (and written) again.
        return {State::WaitingToRetry, {Action::StopTimers, Action::DropWorkerRequests, Action::StartRetry}};
    case Event::Applied:
        // A sequence that ended all the same after a stop, a verification page or the cap is an application made.
        if (!running || state == State::PausedForVerification || state == State::WaitingForNewDay)
            return {state, {Action::RecordSuccess}};
        break;
    case Event::RenderProcessGone:
        if (!running)
            return {state, {Action::ReloadPage}};
        // An application under way ends as a failure: the worker's clicks would land on a page that is gone, and
        // the repaint could read as a success the site never received.
        if (facts.renderDying)
            return {State::WaitingToRetry, {Action::StopTimers, Action::DropWorkerRequests, Action::StartRetry}};
        if (state == State::Applying)
            return {State::WalkingList, {Action::StopTimers, Action::DropWorkerRequests, Action::LoadListPage}};
        if (state == State::WaitingToRetry || state == State::WaitingForNewDay)
            return {state, {}};
        return {state, {Action::ReloadPage}};
    case Event::VerificationShown:
        if (!running || state == State::PausedForVerification || state == State::WaitingForNewDay)
            return {state, {}};
        return {State::PausedForVerification, {Action::StopTimers}};
    default:
        break;
    }
    if (!running)
        return {state, {}};

    switch (state) {
    case State::LoggingIn:
        switch (event) {
        case Event::LoggedInPage:
            return loggedIn(facts);
        case Event::ListPage:
            // A site that sends the login back to the page it came from: the walk goes on there.
            if (facts.listKnown)
                return walkList();
            return {state, {}};
        case Event::ErrorPage:
        case Event::LoadFailed:
        case Event::StateTimedOut:
            return {State::WaitingToRetry, {Action::StopTimers, Action::StartRetry}};
        default:
            return {state, {}};
        }

    case State::WalkingList:
        switch (event) {
        case Event::ListPage:
            return walkList();
        case Event::GridPauseOver:
            if (facts.pageEmpty)
                return {State::WalkingList, {Action::MarkPageEmpty, Action::PickCategoryPage}};
            if (facts.pageDone)
                return {State::WalkingList, {Action::PickCategoryPage}};
            return {State::OpeningItem, {Action::ClickGrid, Action::StartClickWatch}};
        case Event::LoginPage:
            return {State::LoggingIn, {Action::StopTimers}};
        case Event::LoggedInPage:
            return loggedIn(facts);
        case Event::ErrorPage:
        case Event::OtherPage:
        case Event::LoadFailed:
        case Event::StateTimedOut:
            return {State::WaitingToRetry, {Action::StopTimers, Action::StartRetry}};
        case Event::ListsEmpty:
            // Every chosen category's page 1 is empty: an error of the site, or nothing on offer yet.
            return {State::WaitingToRetry, {Action::StopTimers, Action::StartRetry}};
        case Event::TrialsOverToday:
            return {State::WaitingForNewDay, {Action::StopTimers, Action::WaitForNewDay}};
        case Event::LoadStarted:
            return {state, {Action::StopClickWatch}};
        case Event::ClickUnanswered:
            // Going back to the list started no load: the list page is loaded instead.
            return {state, {Action::LoadListPage}};
        case Event::OpenTrial:
        case Event::AppliedTrial:
        case Event::EndedTrial:
            return itemPage(state, event, facts);
        default:
            return {state, {}};
        }

    case State::OpeningItem:
        switch (event) {
        case Event::LoadStarted:
            return {state, {Action::StopClickWatch}};
        case Event::ClickUnanswered:
            // The click opened nothing: on to the next cell of the list page still shown.
            return {State::WalkingList, {Action::StartGridPause}};
        case Event::StateTimedOut:
            return {State::WaitingToRetry, {Action::StopTimers, Action::StartRetry}};
        default:
            return itemPage(state, event, facts);
        }

    case State::OnTrialPage:
        switch (event) {
        case Event::AnswerFound:
            return {State::Applying, {Action::StartApplyWatch, Action::Apply}};
        case Event::AnswerNotFound:
            return {State::WalkingList, {Action::GoBack}};
        case Event::StateTimedOut:
            return {State::WaitingToRetry, {Action::StopTimers, Action::StartRetry}};
        default:
            return itemPage(state, event, facts);
        }

    case State::Applying:
        // The trial page may load again while the worker clicks: it is not a new trial.
        switch (event) {
        case Event::Applied:
            return {State::WalkingList, {Action::RecordSuccess, Action::GoBack}};
        case Event::ApplyFailed:
            return {State::WalkingList, {Action::GoBack}};
        case Event::ApplyUnanswered:
            // A worker that never answers must not hold the run: its request is dropped, the walk goes on.
            return {State::WalkingList, {Action::DropWorkerRequests, Action::GoBack}};
        case Event::StateTimedOut:
            return {State::WaitingToRetry, {Action::StopTimers, Action::DropWorkerRequests, Action::StartRetry}};
        case Event::LookupDropped:
            // The page changed before the worker was asked: the new page's load decides.
            return {State::OnTrialPage, {}};
        default:
            return {state, {}};
        }

    case State::PausedForVerification:
        // The first page that is no verification page: the user has solved it.
        switch (event) {
        case Event::ListPage:
            if (facts.listKnown)
                return walkList();
            return {State::LoggingIn, {}};
        case Event::LoggedInPage:
            return loggedIn(facts);
        case Event::LoginPage:
            return {State::LoggingIn, {}};
        case Event::OpenTrial:
        case Event::EndedTrial:
        case Event::AppliedTrial:
        case Event::ErrorPage:
        case Event::OtherPage:
        case Event::LoadFailed:
            // Whatever was under way when the verification came is not resumed: the walk starts again from its list.
            return backToWalk(facts);
        case Event::StateTimedOut:
            // Nobody came: the page is loaded again after the back-off, and the user is told again if it still asks.
            return {State::WaitingToRetry, {Action::StopTimers, Action::StartRetry}};
        default:
            return {state, {}};
        }

    case State::ReturningToList:
        switch (event) {
        case Event::BackPauseOver:
            return backToWalk(facts);
        case Event::ListPage:
            return walkList();
        case Event::StateTimedOut:
            return {State::WaitingToRetry, {Action::StopTimers, Action::StartRetry}};
        default:
            return {state, {}};
        }

    case State::WaitingToRetry:
        switch (event) {
        case Event::RetryDue:
        case Event::StateTimedOut:
            if (facts.pickPending && facts.listKnown)
                return {State::WalkingList, {Action::PickCategoryPage}};
            return backToWalk(facts);
        case Event::ListPage:
            if (facts.pickPending)
                return {state, {}};
            return walkList();
        case Event::LoggedInPage:
            return loggedIn(facts);
        default:
            return {state, {}};
        }

    case State::WaitingForNewDay:
        switch (event) {
        case Event::NewDay:
        case Event::StateTimedOut:
            if (facts.pickPending && facts.listKnown)
                return {State::WalkingList, {Action::PickCategoryPage}};
            return backToWalk(facts);
        default:
            return {state, {}};
        }

    case State::Idle:
    case State::Ended:
        break;
    }
    return {state, {}};
}

Transition RandomRun::decide(State state, Event event, const Facts &facts)
{
    Transition next = transition(state, event, facts);
    const auto active = [](State s) { return s != State::Idle && s != State::Ended; };
    if (active(next.state)) {
        // A deadline that passed is always followed by a new one; so is every step the run takes.
        if (next.state != state || !next.actions.isEmpty() || event == Event::StateTimedOut)
            next.actions << Action::ArmDeadline;
    } else if (active(state)) {
        next.actions << Action::ClearDeadline;
    }
    return next;
}

QList<Action> RandomRun::handle(Event event)
{
    const int nextCell = GridWalk::nextCell(m_clickNum, m_cells);
    Facts facts;
    facts.listKnown = m_listKnown;
    facts.pageDone = nextCell < 0;
    facts.pageEmpty = m_cells == 0;
    facts.renderDying = event == Event::RenderProcessGone && m_renderDeaths >= 1;
    facts.pickPending = m_pickPending;
    const Transition next = decide(m_state, event, facts);
    const State before = m_state;
    m_state = next.state;

    switch (event) {
    case Event::ListPage:
    case Event::LoggedInPage:
        // A good load ends an episode of failures: the next one waits the shortest time again.
        m_retryCount = 0;
        m_retryDelayMs = 0;
        m_renderDeaths = 0;
        break;
    case Event::OpenTrial:
    case Event::AppliedTrial:
    case Event::EndedTrial:
        m_renderDeaths = 0;
        break;
    case Event::RenderProcessGone:
        ++m_renderDeaths;
        break;
    case Event::ListsEmpty:
    case Event::TrialsOverToday:
        m_pickPending = true;
        break;
    default:
        break;
    }
    // A click whose item ended on the login page is made again once logged in.
    if (event == Event::LoginPage && next.state == State::LoggingIn &&
        (before == State::OpeningItem || before == State::OnTrialPage))
        m_clickNum = m_prevClickNum;
    for (const Action action : next.actions) {
        switch (action) {
        case Action::LoadLoginPage:
            if (event == Event::Start) {
                m_listKnown = false;
                m_pickPending = false;
                m_retryCount = 0;
                m_retryDelayMs = 0;
                m_renderDeaths = 0;
            }
            break;
        case Action::PickCategoryPage:
            // A new page is walked from its first cell.
            m_listKnown = true;
            m_pickPending = false;
            m_clickNum = 0;
            m_cells = GridWalk::kAllCells;
            break;
        case Action::ClickGrid:
            m_prevClickNum = m_clickNum;
            m_clickNum = nextCell + 1;
            m_clickPoint = GridWalk::cellPoint(nextCell, m_grid);
            break;
        case Action::StartRetry:
            ++m_retryCount;
            m_retryDelayMs = m_retryDelayMs <= 0
                                 ? m_timings.retryFirstMs
                                 : std::max(m_timings.retryFirstMs, std::min(m_retryDelayMs * 2, m_timings.retryMaxMs));
            break;
        default:
            break;
        }
    }
    return next.actions;
}

int RandomRun::deadlineFor(State state, const Timings &t, int retryDelayMs, qint64 untilNewDayMs)
{
    // Each is the longest the state's own waits can take, with a margin: the deadline only ends what nothing else
    // ended.
    constexpr int margin = 30000;
    switch (state) {
    case State::LoggingIn:
        return 2 * t.pageLimitMs + t.clickAnswerMs + margin;
    case State::WalkingList:
        return t.gridPauseMs + t.pageLimitMs + t.clickAnswerMs + margin;
    case State::OpeningItem:
        return t.clickAnswerMs + t.pageLimitMs + margin;
    case State::OnTrialPage:
        return t.lookupLimitMs + margin;
    case State::Applying:
        return t.applyLimitMs + margin;
    case State::PausedForVerification:
        return std::max(t.verifyLimitMs, 1000);
    case State::ReturningToList:
        return t.backPauseMs + t.pageLimitMs + margin;
    case State::WaitingToRetry:
        return retryDelayMs + t.pageLimitMs + margin;
    case State::WaitingForNewDay:
        // The new day is told by its own timer; this only catches a day that was never told.
        return int(std::min<qint64>(std::max<qint64>(untilNewDayMs, 0) + 60000, std::numeric_limits<int>::max()));
    case State::Idle:
    case State::Ended:
        break;
    }
    return 0;
}

void RandomRun::moveStart(int x, int y)
{
    m_grid.x = x;
    m_grid.y = y;
}

RandomRun::Timings RandomRun::timingsFromSettings(const Settings &settings)
{
    const SettingsValues &values = settings.values();
    Timings t;
    t.pageLimitMs = values.randomPageLimit * 1000;
    t.retryFirstMs = values.randomRetryFirst * 1000;
    t.retryMaxMs = std::max(values.randomRetryMax, values.randomRetryFirst) * 1000;
    t.clickAnswerMs = values.randomClickLimit * 1000;
    // The worker's own limits bound its sequence: three waits of up to main/waitwin tries, each of which may wait
    // for the window in front; a minute more for the clicks themselves.
    t.applyLimitMs = (3 * (values.clickWaitSeconds + 30) + 60) * 1000;
    t.loginsPerHour = values.randomLoginsPerHour;
    t.gridPauseMs = values.randomGridPauseMs;
    t.backPauseMs = values.randomBackPauseMs;
    // The three fetches of the lookup and the decoding each wait at most main/timelimit.
    t.lookupLimitMs = 4 * values.timeLimitSeconds * 1000 + 60000;
    t.verifyLimitMs = values.randomVerifyMinutes * 60000;
    t.freshMs = qint64(values.randomFreshMinutes) * 60000;
    return t;
}

const char *RandomRun::stateName(State state)
{
    static const char *const names[] = {"idle",
                                        "logging in",
                                        "walking a list page",
                                        "opening an item",
                                        "on a trial page",
                                        "applying",
                                        "paused for a verification",
                                        "returning to the list",
                                        "waiting to retry",
                                        "waiting for the next day",
                                        "ended"};
    static_assert(std::size(names) == int(State::Ended) + 1, "a name for every state");
    return names[int(state)];
}

const char *RandomRun::eventName(Event event)
{
    static const char *const names[] = {"start",
                                        "stop",
                                        "login page",
                                        "logged-in page",
                                        "list page",
                                        "open trial",
                                        "ended trial",
                                        "applied trial",
                                        "error page",
                                        "other page",
                                        "load failed",
                                        "load started",
                                        "verification",
                                        "render process gone",
                                        "grid pause over",
                                        "click unanswered",
                                        "apply unanswered",
                                        "back pause over",
                                        "retry due",
                                        "answer found",
                                        "answer not found",
                                        "lookup dropped",
                                        "applied",
                                        "apply failed",
                                        "nothing left",
                                        "cap reached",
                                        "count unreadable",
                                        "lists empty",
                                        "trials over today",
                                        "deadline passed",
                                        "new day"};
    static_assert(std::size(names) == int(Event::NewDay) + 1, "a name for every event");
    return names[int(event)];
}
