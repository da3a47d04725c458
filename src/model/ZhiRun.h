#pragma once

#include "model/GridWalk.h"

#include <QList>
#include <QPoint>

// The random run's decisions as a state machine: which step of the unattended walk it is in, and what the tab does
// on each page, result and timer end. Widget-free; the tab carries out the actions.
class ZhiRun
{
public:
    enum class State
    {
        Idle,                  // no run yet: pages are shown, nothing is clicked
        LoggingIn,             // waiting for the logged-in page (first login, or again after the session ended)
        WalkingList,           // a list page is loading or shown, its next grid click due after the pause
        OpeningItem,           // a grid click was sent; its item page is awaited
        OnTrialPage,           // an open trial page: its answer is being looked up
        Applying,              // the worker presses the apply and submit buttons
        PausedForVerification, // the marketplace asks for a verification only the user can solve
        ReturningToList,       // a short pause after a page that failed, then the list page again
        WaitingToRetry,        // the list or login page failed: loaded again after the back-off
        Ended                  // stopped, capped, or nothing left to walk
    };

    enum class Event
    {
        Start, // a category choice is stored
        Stop,  // the stop button
        // The kind of a finished load.
        LoginPage,
        LoggedInPage,
        ListPage,
        OpenTrial,
        EndedTrial,
        AppliedTrial,
        ErrorPage,  // HTTP 4xx/5xx, a dropped connection, the engine's own error page
        OtherPage,  // matches no marker
        LoadFailed, // a load that failed, also one stopped at its deadline
        LoadStarted,
        VerificationShown,
        RenderProcessGone,
        // Timer ends.
        GridPauseOver,
        ClickUnanswered,
        ApplyUnanswered, // the worker gave no result within the apply limit
        BackPauseOver,
        RetryDue,
        // Results.
        AnswerFound,
        AnswerNotFound,
        LookupDropped, // the page changed during the lookup: the newer page's load decides
        Applied,
        ApplyFailed,
        NothingLeft, // no chosen category is left to walk
        CapReached   // today's successes reached the cap, or could not be read
    };

    enum class Action
    {
        LoadLoginPage,
        PickCategoryPage, // pick the next category page and load it
        LoadListPage,     // the list page being walked, again
        GoBack,           // one page back in the view's history, to the list
        ReloadPage,
        ScrollList,
        StartGridPause,
        ClickGrid, // at clickPoint()
        StartClickWatch,
        StopClickWatch,
        StartApplyWatch,
        StartBackPause,
        StartRetry, // after retryDelayMs()
        StopTimers,
        CaptureLoginName,
        LookUpAnswer,
        Apply,
        RecordSuccess,
        DropCategory,
        DropWorkerRequests,
        EndRun
    };

    // What the decision depends on besides the state and the event.
    struct Facts
    {
        bool listKnown = false; // a list page has been picked since the last start
        bool pageDone = false;  // the list page's six items have been clicked: the next step picks a new page
    };

    struct Transition
    {
        State state = State::Idle;
        QList<Action> actions;
        friend bool operator==(const Transition &, const Transition &) = default;
    };

    // The one decision function: (state, event) with the facts → new state and the actions to carry out in order.
    static Transition transition(State state, Event event, const Facts &facts);

    // Pause lengths and limits, in milliseconds; tests shorten them.
    struct Timings
    {
        int gridPauseMs = 2000;    // before each grid click, while the list page settles
        int backPauseMs = 2000;    // after a trial page that failed, before the list page loads again
        int clickAnswerMs = 15000; // a grid click that starts no load by then opened nothing
        int applyLimitMs = 180000; // the worker's apply sequence has answered by then, or is given up
        int pageLimitMs = 60000;   // a load not finished by then is stopped and counts as failed
        int retryFirstMs = 10000;  // the first wait before a failed list page is loaded again
        int retryMaxMs = 300000;   // the back-off doubles up to this
        int loginsPerHour = 3;     // login button presses allowed within any hour
    };
    // The settings' values (zhi/pagelimit, zhi/retryfirst, zhi/retrymax, zhi/clicklimit, zhi/loginsperhour,
    // zhi/gridpausems, zhi/backpausems).
    static Timings timingsFromSettings();

    // Runs one event through the machine, updating the grid position and the back-off; returns the actions.
    QList<Action> handle(Event event);

    State state() const { return m_state; }
    bool active() const { return m_state != State::Idle && m_state != State::Ended; }
    // Where ClickGrid clicks, and the count of the page's clicks so far (1 to 6).
    QPoint clickPoint() const { return {m_clickX, m_clickY}; }
    int clickNum() const { return m_clickNum; }
    // How long StartRetry waits, and which failure in a row this is (1 for the first of an episode).
    int retryDelayMs() const { return m_retryDelayMs; }
    int retryCount() const { return m_retryCount; }
    bool listKnown() const { return m_listKnown; }

    void setGrid(const GridWalk::Grid &grid) { m_grid = grid; }
    // A start position saved in the settings: the next click is made from it (the page's count stays).
    void moveStart(int x, int y);
    void setTimings(const Timings &timings) { m_timings = timings; }
    const Timings &timings() const { return m_timings; }

    static const char *stateName(State state);
    static const char *eventName(Event event);

private:
    void apply(const Transition &step, Event event);

    State m_state = State::Idle;
    GridWalk::Grid m_grid;
    int m_clickNum = 0;
    int m_clickX = 0;
    int m_clickY = 0;
    // The grid before the last click: a click whose item ended on the login page is made again after the login.
    int m_prevClickNum = 0;
    int m_prevClickX = 0;
    int m_prevClickY = 0;
    bool m_listKnown = false;
    int m_retryDelayMs = 0;
    int m_retryCount = 0;
    Timings m_timings;
};
