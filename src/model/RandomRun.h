#pragma once

#include "core/ConfigFields.h"
#include "model/GridWalk.h"

#include <QList>
#include <QPoint>

class Settings;

// The random run's decisions as a state machine: which step of the unattended walk it is in, and what the tab does
// on each page, result and timer end. Widget-free; the tab carries out the actions.
class RandomRun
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
        WaitingForNewDay,      // today's cap is reached, or every chosen category's trials ended: on at midnight
        Ended                  // stopped, or nothing chosen to walk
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
        NothingLeft,     // no category is chosen: nothing to walk
        CapReached,      // today's successes reached the cap
        CountUnreadable, // today's count could not be read or written: counts as reached until it can
        ListsEmpty,      // every chosen category's page 1 holds no items
        TrialsOverToday, // every chosen category's trials ended for today
        StateTimedOut,   // the state's deadline passed
        NewDay           // local midnight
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
        SetCategoryAside, // its trials ended: not walked again today
        MarkPageEmpty,    // the list page holds no items: its category starts again at page 1
        DropWorkerRequests,
        WaitForNewDay,
        ArmDeadline,   // the state's deadline, deadlineMs() from now
        ClearDeadline, // the run is idle or ended: no deadline
        EndRun
    };

    // What the decision depends on besides the state and the event.
    struct Facts
    {
        bool listKnown = false;   // a list page has been picked since the last start
        bool pageDone = false;    // no cell with an item is left on the list page: the next step picks a new page
        bool pageEmpty = false;   // the list page holds no item at all
        bool renderDying = false; // the page's render process died again before any page was recognised
        bool pickPending = false; // the walk waits to pick a category page (none could be picked)
    };

    struct Transition
    {
        State state = State::Idle;
        QList<Action> actions;
        friend bool operator==(const Transition &, const Transition &) = default;
    };

    // The one decision function: (state, event) with the facts → new state and the actions to carry out in order.
    static Transition transition(State state, Event event, const Facts &facts);
    // The transition with the deadline kept: a run that enters a state, or acts in it, arms the state's deadline
    // afresh; a run that becomes idle or ended clears it. So no state but Idle and Ended is ever without one.
    static Transition decide(State state, Event event, const Facts &facts);

    // Pause lengths and limits, in milliseconds; tests shorten them.
    struct Timings
    {
        // Before each grid click, while the list page settles.
        int gridPauseMs = SettingsDefaults::randomGridPauseMs;
        // After a trial page that failed, before the list page loads again.
        int backPauseMs = SettingsDefaults::randomBackPauseMs;
        // A grid click that starts no load by then opened nothing.
        int clickAnswerMs = SettingsDefaults::randomClickLimit * 1000;
        int applyLimitMs = 180000; // the worker's apply sequence has answered by then, or is given up
        // A load not finished by then is stopped and counts as failed.
        int pageLimitMs = SettingsDefaults::randomPageLimit * 1000;
        // The first wait before a failed list page is loaded again, and the most the back-off doubles it to.
        int retryFirstMs = SettingsDefaults::randomRetryFirst * 1000;
        int retryMaxMs = SettingsDefaults::randomRetryMax * 1000;
        // Login button presses allowed within any hour.
        int loginsPerHour = SettingsDefaults::randomLoginsPerHour;
        int lookupLimitMs = 180000; // the answer lookup has ended by then: its fetches have limits of their own
        // A verification page waits this long for the user, then is loaded again.
        int verifyLimitMs = SettingsDefaults::randomVerifyMinutes * 60000;
        // Page 1 of each chosen category is walked again at least this often.
        qint64 freshMs = qint64(SettingsDefaults::randomFreshMinutes) * 60000;
    };
    // The settings' values (zhi/pagelimit, zhi/retryfirst, zhi/retrymax, zhi/clicklimit, zhi/loginsperhour,
    // zhi/gridpausems, zhi/backpausems, zhi/verifylimit, zhi/freshminutes, main/timelimit).
    static Timings timingsFromSettings(const Settings &settings);

    // Runs one event through the machine, updating the grid position and the back-off; returns the actions.
    QList<Action> handle(Event event);

    State state() const { return m_state; }
    bool active() const { return m_state != State::Idle && m_state != State::Ended; }
    // Where ClickGrid clicks, and the cells of the page done so far (the clicked cell's number + 1, 1 to 6).
    QPoint clickPoint() const { return m_clickPoint; }
    int clickNum() const { return m_clickNum; }
    // The cells of the list page shown that hold an item (bit n for cell n), read before each grid step.
    void setPageCells(quint8 cells) { m_cells = cells; }
    // How long the current state may last before StateTimedOut.
    int deadlineMs() const { return deadlineFor(m_state, m_timings, m_retryDelayMs, m_untilNewDayMs); }
    // How long a state may last with these timings, the back-off's wait and the time to midnight; 0 for Idle and
    // Ended, which have none.
    static int deadlineFor(State state, const Timings &timings, int retryDelayMs, qint64 untilNewDayMs);
    // The time to local midnight, for the deadline of WaitingForNewDay.
    void setUntilNewDayMs(qint64 ms) { m_untilNewDayMs = ms; }
    // How long StartRetry waits, and which failure in a row this is (1 for the first of an episode).
    int retryDelayMs() const { return m_retryDelayMs; }
    int retryCount() const { return m_retryCount; }
    bool listKnown() const { return m_listKnown; }

    void setGrid(const GridWalk::Grid &grid) { m_grid = grid; }
    // The grid the clicks are made on, its start moved by moveStart().
    const GridWalk::Grid &grid() const { return m_grid; }
    // A start position saved in the settings: the next click is made from it (the page's cells done stay).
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
    QPoint m_clickPoint;
    quint8 m_cells = GridWalk::kAllCells;
    // The cells done before the last click: a click whose item ended on the login page is made again after it.
    int m_prevClickNum = 0;
    bool m_listKnown = false;
    bool m_pickPending = false;
    int m_renderDeaths = 0;
    qint64 m_untilNewDayMs = 0;
    int m_retryDelayMs = 0;
    int m_retryCount = 0;
    Timings m_timings;
};
