#include "model/ZhiRun.h"

#include "core/CConfig.h"

#include <algorithm>
#include <iterator>

using State = ZhiRun::State;
using Event = ZhiRun::Event;
using Action = ZhiRun::Action;
using Transition = ZhiRun::Transition;

namespace {

// A list page to walk: whatever was awaited is over; the page settles, then its next cell is clicked.
Transition walkList()
{
    return {State::WalkingList, {Action::StopTimers, Action::ScrollList, Action::StartGridPause}};
}

// Back to the list page being walked, or to the login page when none has been picked since the start.
Transition backToWalk(const ZhiRun::Facts &facts, QList<Action> first = {})
{
    if (!facts.listKnown)
        return {State::LoggingIn, first << Action::LoadLoginPage};
    return {State::WalkingList, first << Action::LoadListPage};
}

// The logged-in page: the walk starts on a newly picked page, or after a login that the session's end asked for,
// goes on with the list page it was walking.
Transition loggedIn(const ZhiRun::Facts &facts)
{
    return {State::WalkingList,
            {Action::StopTimers, Action::CaptureLoginName,
             facts.listKnown ? Action::LoadListPage : Action::PickCategoryPage}};
}

// A page that the walk's click or the list's history brought while it expects an item (or a list page).
Transition itemPage(State state, Event event, const ZhiRun::Facts &facts)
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
        return {State::WalkingList, {Action::StopClickWatch, Action::DropCategory, Action::GoBack}};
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

Transition ZhiRun::transition(State state, Event event, const Facts &facts)
{
    const bool running = state != State::Idle && state != State::Ended;
    // What holds whatever the run is doing.
    switch (event) {
    case Event::Start:
        return {State::LoggingIn, {Action::StopTimers, Action::LoadLoginPage}};
    case Event::Stop:
    case Event::CapReached:
    case Event::NothingLeft:
        // Without a run only the notice is shown (a start with the cap already reached).
        if (!running && event != Event::Stop)
            return {state, {Action::EndRun}};
        return {State::Ended, {Action::StopTimers, Action::DropWorkerRequests, Action::EndRun}};
    case Event::Applied:
        // A sequence that ended all the same after a stop or a verification page is an application made.
        if (!running || state == State::PausedForVerification)
            return {state, {Action::RecordSuccess}};
        break;
    case Event::RenderProcessGone:
        return {state, {Action::ReloadPage}};
    case Event::VerificationShown:
        if (!running)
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
            return {State::WaitingToRetry, {Action::StopTimers, Action::StartRetry}};
        default:
            return {state, {}};
        }

    case State::WalkingList:
        switch (event) {
        case Event::ListPage:
            return walkList();
        case Event::GridPauseOver:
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
            return {State::WaitingToRetry, {Action::StopTimers, Action::StartRetry}};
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
        default:
            return itemPage(state, event, facts);
        }

    case State::OnTrialPage:
        switch (event) {
        case Event::AnswerFound:
            return {State::Applying, {Action::StartApplyWatch, Action::Apply}};
        case Event::AnswerNotFound:
            return {State::WalkingList, {Action::GoBack}};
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
        default:
            return {state, {}};
        }

    case State::ReturningToList:
        switch (event) {
        case Event::BackPauseOver:
            return backToWalk(facts);
        case Event::ListPage:
            return walkList();
        default:
            return {state, {}};
        }

    case State::WaitingToRetry:
        switch (event) {
        case Event::RetryDue:
            return backToWalk(facts);
        case Event::ListPage:
            return walkList();
        case Event::LoggedInPage:
            return loggedIn(facts);
        default:
            return {state, {}};
        }

    case State::Idle:
    case State::Ended:
        break;
    }
    return {state, {}};
}

QList<Action> ZhiRun::handle(Event event)
{
    Facts facts{m_listKnown, false};
    const GridWalk::Step step = GridWalk::next(m_clickNum, m_clickX, m_clickY, m_grid);
    facts.pageDone = step.newPage;
    const Transition next = transition(m_state, event, facts);
    const State before = m_state;
    m_state = next.state;

    // A good load ends an episode of failures: the next one waits the shortest time again.
    if (event == Event::ListPage || event == Event::LoggedInPage) {
        m_retryCount = 0;
        m_retryDelayMs = 0;
    }
    // A click whose item ended on the login page is made again once logged in.
    if (event == Event::LoginPage && next.state == State::LoggingIn &&
        (before == State::OpeningItem || before == State::OnTrialPage)) {
        m_clickNum = m_prevClickNum;
        m_clickX = m_prevClickX;
        m_clickY = m_prevClickY;
    }
    for (const Action action : next.actions) {
        switch (action) {
        case Action::LoadLoginPage:
            if (event == Event::Start) {
                m_listKnown = false;
                m_retryCount = 0;
                m_retryDelayMs = 0;
            }
            break;
        case Action::PickCategoryPage:
            // A new page is walked from its first cell.
            m_listKnown = true;
            m_clickNum = 0;
            m_clickX = m_grid.x;
            m_clickY = m_grid.y;
            break;
        case Action::ClickGrid:
            m_prevClickNum = m_clickNum;
            m_prevClickX = m_clickX;
            m_prevClickY = m_clickY;
            m_clickNum = step.clickNum;
            m_clickX = step.clickX;
            m_clickY = step.clickY;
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

void ZhiRun::moveStart(int x, int y)
{
    m_clickX = x;
    m_clickY = y;
}

ZhiRun::Timings ZhiRun::timingsFromSettings()
{
    Timings t;
    t.pageLimitMs = CConfig::ms_zhiPageLimit * 1000;
    t.retryFirstMs = CConfig::ms_zhiRetryFirst * 1000;
    t.retryMaxMs = std::max(CConfig::ms_zhiRetryMax, CConfig::ms_zhiRetryFirst) * 1000;
    t.clickAnswerMs = CConfig::ms_zhiClickLimit * 1000;
    // The worker's own limits bound its sequence: three waits of up to main/waitwin tries, each of which may wait
    // for the window in front; a minute more for the clicks themselves.
    t.applyLimitMs = (3 * (CConfig::ms_waitwin + 30) + 60) * 1000;
    t.loginsPerHour = CConfig::ms_zhiLoginsPerHour;
    t.gridPauseMs = CConfig::ms_zhiGridPauseMs;
    t.backPauseMs = CConfig::ms_zhiBackPauseMs;
    return t;
}

const char *ZhiRun::stateName(State state)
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
                                        "ended"};
    static_assert(std::size(names) == int(State::Ended) + 1, "a name for every state");
    return names[int(state)];
}

const char *ZhiRun::eventName(Event event)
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
                                        "cap reached"};
    static_assert(std::size(names) == int(Event::CapReached) + 1, "a name for every event");
    return names[int(event)];
}
