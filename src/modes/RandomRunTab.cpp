#include "modes/RandomRunTab.h"

#include "core/EventLines.h"
#include "core/LocalClock.h"
#include "core/NewDayTimer.h"
#include "core/Settings.h"
#include "core/WebAddress.h"
#include "model/DailyCap.h"
#include "model/LoginAttempts.h"
#include "modes/ApplicationRecording.h"
#include "modes/CategoryChooser.h"
#include "web/PageCalls.h"
#include "web/PageRecognition.h"
#include "web/PageScripts.h"
#include "web/WebPage.h"
#include "widget/CommonServices.h"

#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineScript>
#include <QWebEngineView>

using Event = RandomRun::Event;
using Action = RandomRun::Action;
using State = RandomRun::State;

namespace {

const QString kListAddressMark = QStringLiteral("&catid=");

Event eventFor(PageRecognition::PageKind kind)
{
    using Kind = PageRecognition::PageKind;
    switch (kind) {
    case Kind::Login:
        return Event::LoginPage;
    case Kind::LoggedIn:
        return Event::LoggedInPage;
    case Kind::List:
        return Event::ListPage;
    case Kind::OpenTrial:
        return Event::OpenTrial;
    case Kind::Ended:
        return Event::EndedTrial;
    case Kind::AlreadyApplied:
    case Kind::ClosedOrApplied:
        return Event::AppliedTrial;
    case Kind::Error:
        return Event::ErrorPage;
    case Kind::Other:
        break;
    }
    return Event::OtherPage;
}

// The time a wait ends, as the tip tells it: the clock time, with the date when it is not today.
QString timeText(const QDateTime &at)
{
    const QString time = at.toString(QStringLiteral("HH:mm:ss"));
    return at.date() == LocalClock::today() ? time : at.toString(QStringLiteral("MM-dd ")) + time;
}

QTimer *singleShotTimer(QObject *parent)
{
    auto *timer = new QTimer(parent);
    timer->setSingleShot(true);
    // A coarse timer may end a pause up to 5 % early or late: the grid pause is two seconds, not about two.
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

} // namespace

RandomRunTab::RandomRunTab(Settings &settings, CommonServices &common, QWidget *parent)
    : WebTab(settings, common, parent)
{
    m_run.setGrid(GridWalk::fromSettings(settings));
    // A start position saved in the settings dialog: the next click is made from it.
    connect(&settings, &Settings::changed, this, [this](Settings::Field field) {
        using Field = Settings::Field;
        if (field == Field::randomStartX || field == Field::randomStartY || field == Field::randomAreaWidth ||
            field == Field::randomAreaHeight)
            m_run.setGrid(GridWalk::fromSettings(this->settings()));
    });

    auto *notice = new QLabel(kNoticeText, this);
    m_startButton = new QPushButton(QStringLiteral("开始自动试用"), this);
    decorateButton(m_startButton, QStringLiteral(":/image/content/answer.png"));
    connect(m_startButton, &QPushButton::clicked, this, &RandomRunTab::slotStartButton);
    m_stopButton = new QPushButton(QStringLiteral("停止自动试用"), this);
    decorateButton(m_stopButton, QStringLiteral(":/image/content/return.png"));
    connect(m_stopButton, &QPushButton::clicked, this, &RandomRunTab::slotStopButton);
    buttonRow()->addWidget(notice, 0, Qt::AlignLeft);
    buttonRow()->addWidget(m_startButton, 0, Qt::AlignHCenter);
    buttonRow()->addWidget(m_stopButton, 0, Qt::AlignHCenter);
    buttonRow()->addStretch();

    // Every pause of the run is one of these timers: nothing sleeps on the GUI thread.
    m_gridTimer = singleShotTimer(this);
    connect(m_gridTimer, &QTimer::timeout, this, &RandomRunTab::gridPauseOver);
    m_clickTimer = singleShotTimer(this);
    connect(m_clickTimer, &QTimer::timeout, this, [this] {
        if (m_run.state() == State::OpeningItem)
            qCDebug(lcEvents) << EventLine::ClickUnanswered;
        dispatch(Event::ClickUnanswered);
    });
    m_backTimer = singleShotTimer(this);
    connect(m_backTimer, &QTimer::timeout, this, [this] { dispatch(Event::BackPauseOver); });
    m_retryTimer = singleShotTimer(this);
    connect(m_retryTimer, &QTimer::timeout, this, [this] { dispatch(Event::RetryDue); });
    m_applyTimer = singleShotTimer(this);
    connect(m_applyTimer, &QTimer::timeout, this, [this] {
        if (m_run.state() == State::Applying)
            qCDebug(lcEvents) << EventLine::ApplyUnanswered;
        dispatch(Event::ApplyUnanswered);
    });
    m_pageTimer = singleShotTimer(this);
    connect(m_pageTimer, &QTimer::timeout, this, &RandomRunTab::pageTimedOut);
    // Every state of a run but idle and ended has a deadline: when it passes, the run finds its way back to the walk.
    m_stateTimer = singleShotTimer(this);
    connect(m_stateTimer, &QTimer::timeout, this, [this] {
        if (!m_run.active())
            return;
        if (m_run.state() != State::WaitingForNewDay)
            qDebug().noquote() << kDeadlineLine;
        dispatch(Event::StateTimedOut);
    });
    m_newDay = new NewDayTimer(this);
    connect(m_newDay, &NewDayTimer::newDay, this, &RandomRunTab::newDay);
}

void RandomRunTab::setTimings(const RandomRun::Timings &timings)
{
    m_testTimings = true;
    m_run.setTimings(timings);
}

void RandomRunTab::resetTip()
{
    if (!m_tipLabel)
        return;
    ApplicationRecording::refreshCounters(CounterRefresh::ClearTip, m_successCount, 0, m_countLabel, m_tipLabel, this,
                                          settings(), common().platform());
    setTipText(QStringLiteral("<font size=5>点击开始按钮</font>"));
}

void RandomRunTab::showListPage()
{
    // Scrolled once this load has finished (in recognisePage), to the offset the walk uses.
    m_scrollAfterLoad = true;
    loadPage(QUrl(settings().listPage()));
}

void RandomRunTab::slotStartButton()
{
    qCDebug(lcEvents) << EventLine::StartButton;
    auto *chooser = new CategoryChooser(settings(), this);
    chooser->setWindowTitle(QStringLiteral("自动试用商品种类"));
    connect(chooser, &CategoryChooser::choiceStored, this, &RandomRunTab::takeStoredChoice);
    chooser->show();
    // In the middle of the whole desktop (0 × 0 without a screen).
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize desktop = screen ? screen->virtualGeometry().size() : QSize(0, 0);
    chooser->move((desktop.width() - chooser->width()) / 2, (desktop.height() - chooser->height()) / 2);
}

void RandomRunTab::startWithStoredChoice()
{
    // A second start of the program, or a timer, while the run goes on leaves it as it is.
    if (m_run.active()) {
        qDebug() << "自动试用已在进行中";
        return;
    }
    if (settings().chosenCategories().isEmpty()) {
        slotStartButton();
        return;
    }
    qDebug() << "以保存的试用商品种类开始自动试用";
    takeStoredChoice();
}

void RandomRunTab::takeStoredChoice()
{
    // Nothing ticked leaves nothing to walk: say so now rather than log in for a run that cannot start.
    if (settings().chosenCategories().isEmpty()) {
        qDebug() << "没有选择试用商品种类";
        endWith(Event::Stop, kNothingChosenText, kNothingChosenText);
        return;
    }
    if (!m_testTimings)
        m_run.setTimings(RandomRun::timingsFromSettings(settings()));
    m_run.setGrid(GridWalk::fromSettings(settings()));
    m_categories.setChoice(settings().chosenCategories());
    m_categories.setFreshInterval(m_run.timings().freshMs);
    m_networkDownSince = {};
    m_networkDownTold = false;
    m_loginDueAt = {};
    if (capStopsRun())
        return;
    dispatch(Event::Start);
}

void RandomRunTab::slotStopButton()
{
    qDebug() << "点击自动试用停止按钮";
    // An application under way is abandoned and nothing of it is recorded.
    m_answer.clear();
    endWith(Event::Stop, kStoppedText);
}

void RandomRunTab::endWith(Event event, const QString &tip, const QString &notice)
{
    m_endTip = tip;
    m_endNotice = notice;
    dispatch(event);
}

void RandomRunTab::dispatch(Event event)
{
    const State before = m_run.state();
    const QList<Action> actions = m_run.handle(event);
    const quint64 serial = ++m_dispatches;
    if (m_run.state() != before)
        qCDebug(lcEvents).noquote() << EventLine::runStateChange(
            RandomRun::stateName(before), RandomRun::stateName(m_run.state()), RandomRun::eventName(event));
    if (event == Event::ListPage || event == Event::LoggedInPage) {
        m_networkDownSince = {};
        m_networkDownTold = false;
    }
    if (m_run.state() != before) {
        emit runStateChanged(before, m_run.state(), event);
        if (serial != m_dispatches)
            return;
    }
    for (const Action action : actions) {
        perform(action, event);
        if (serial != m_dispatches)
            return;
    }
}

void RandomRunTab::perform(Action action, Event event)
{
    switch (action) {
    case Action::LoadLoginPage:
        m_listUrl = QUrl(settings().loginPage());
        loadRunPage(m_listUrl);
        break;
    case Action::PickCategoryPage:
        pickAndLoadCategoryPage(event);
        break;
    case Action::LoadListPage:
        loadRunPage(m_listUrl);
        break;
    case Action::GoBack:
        goBackToList();
        break;
    case Action::ReloadPage:
        qCDebug(lcEvents) << EventLine::RenderGone;
        webView()->reload();
        break;
    case Action::ScrollList:
        // Not waited for: the grid pause gives the page time to scroll.
        webPage()->runJavaScript(PageScripts::scrollTo(0, settings().randomScrollY()));
        qDebug().noquote() << QStringLiteral("目前首页面地址:") + m_listUrl.toString();
        break;
    case Action::StartGridPause:
        m_gridTimer->start(m_run.timings().gridPauseMs);
        break;
    case Action::ClickGrid:
        clickGrid();
        break;
    case Action::StartClickWatch:
        m_clickTimer->start(m_run.timings().clickAnswerMs);
        break;
    case Action::StopClickWatch:
        m_clickTimer->stop();
        break;
    case Action::StartApplyWatch:
        m_applyTimer->start(m_run.timings().applyLimitMs);
        break;
    case Action::StartBackPause:
        qCDebug(lcEvents) << EventLine::ItemFailed;
        m_answer.clear();
        m_backTimer->start(m_run.timings().backPauseMs);
        break;
    case Action::StartRetry:
        waitToRetry(event);
        break;
    case Action::StopTimers:
        for (QTimer *timer : {m_gridTimer, m_clickTimer, m_backTimer, m_retryTimer, m_applyTimer})
            timer->stop();
        m_waitingUntil = {};
        break;
    case Action::CaptureLoginName:
        captureLoginName();
        loginAttempts().loggedIn();
        m_loginDueAt = {};
        qCDebug(lcEvents) << EventLine::LoggedIn;
        break;
    case Action::LookUpAnswer:
        lookUpAndApply();
        break;
    case Action::Apply:
        applyOnThisPage();
        break;
    case Action::RecordSuccess:
        recordSuccess();
        break;
    case Action::SetCategoryAside:
        dropCategory();
        break;
    case Action::MarkPageEmpty:
        qDebug().noquote() << kEmptyListLine + u' ' + m_listUrl.toString();
        m_categories.pageEmpty(m_speciesItem);
        break;
    case Action::WaitForNewDay:
        waitForNewDay(event);
        break;
    case Action::ArmDeadline:
        armDeadline();
        break;
    case Action::ClearDeadline:
        m_stateTimer->stop();
        m_waitingUntil = {};
        break;
    case Action::DropWorkerRequests:
        m_pageTimer->stop();
        emit sigDropWorkerRequests();
        break;
    case Action::EndRun:
        m_answer.clear();
        setTipText(m_endTip);
        // A stop by the user's own hand needs no notice of the desktop.
        if (event != Event::Stop || !m_endNotice.isEmpty())
            tellUser(RunNotice::RunEnded, m_endNotice.isEmpty() ? m_endTip : m_endNotice);
        // The system's message box is modal and waits in a loop of its own: shown from the event loop, once the
        // run's decision is carried out.
        if (!m_endNotice.isEmpty())
            QTimer::singleShot(0, this, [this, notice = m_endNotice] {
                CommonServices::messageBox(QStringLiteral("提示"), notice, this);
            });
        m_endTip.clear();
        m_endNotice.clear();
        break;
    }
}

void RandomRunTab::addressOpening(const QUrl &url)
{
    qCDebug(lcEvents).noquote() << EventLine::LinkOpened + url.toString();
}

void RandomRunTab::pickAndLoadCategoryPage(Event event)
{
    CategoryWalk::Gap gap = CategoryWalk::Gap::None;
    const std::optional<CategoryWalk::Page> page =
        m_categories.next(settings().categoryPageTemplate(), m_random.generate(), LocalClock::now(), &gap);
    if (!page) {
        switch (gap) {
        case CategoryWalk::Gap::AllEmpty:
            qDebug() << "所选择的商品种类第1页都没有试用商品, 等待后再试";
            dispatch(Event::ListsEmpty);
            return;
        case CategoryWalk::Gap::AllEnded:
            dispatch(Event::TrialsOverToday);
            return;
        case CategoryWalk::Gap::None:
        case CategoryWalk::Gap::NothingChosen:
            break;
        }
        endWith(Event::NothingLeft, kNothingLeftText, kNothingLeftText);
        return;
    }
    m_speciesItem = page->entry;
    m_listUrl = QUrl(page->address);
    qCDebug(lcEvents) << EventLine::CategoryPicked << page->id << "page" << page->page;
    if (event == Event::LoggedInPage) {
        qDebug().noquote() << QStringLiteral("首页面地址:") + m_listUrl.toString();
        setTipText(QStringLiteral("<font size=5>正在登陆试用首页面...</font>"));
    }
    loadRunPage(m_listUrl);
}

void RandomRunTab::loadRunPage(const QUrl &url)
{
    // An address from the settings that is no web address can never load: waiting for it would be for good.
    if (!loadPage(url))
        endWith(Event::Stop, kBadAddressText, kBadAddressText);
}

void RandomRunTab::dropCategory()
{
    // The user's choice stays as stored: the category comes back tomorrow, when new trials may be on offer.
    if (m_speciesItem.isEmpty() || m_categories.setAside(m_speciesItem))
        return;
    m_categories.setAsideForToday(m_speciesItem);
    const QString name = m_speciesItem.section(u'&', 0, 0);
    qCDebug(lcEvents).noquote() << EventLine::CategoryEnded + m_speciesItem;
    setTipText(kCategoryEndedText.arg(name.toHtmlEscaped()));
}

void RandomRunTab::armDeadline()
{
    int ms = m_run.deadlineMs();
    // At the hourly login limit the run waits just until a press is allowed again.
    if (m_run.state() == State::LoggingIn && m_loginDueAt.isValid())
        ms = int(std::clamp<qint64>(QDateTime::currentDateTimeUtc().msecsTo(m_loginDueAt) + 1000, 1000, ms));
    m_stateTimer->start(ms);
}

void RandomRunTab::waitForNewDay(Event event)
{
    const QDateTime midnight = m_newDay->nextMidnight();
    m_run.setUntilNewDayMs(LocalClock::now().msecsTo(midnight));
    m_waitingUntil = midnight;
    m_answer.clear();
    const QString at = timeText(midnight);
    if (event == Event::TrialsOverToday) {
        qDebug() << "所选择的试用今天已经全部申请结束, 等待到" << at;
        setTipText(kAllEndedTodayText.arg(at));
        tellUser(RunNotice::RunEnded, kAllEndedTodayText.arg(at));
        return;
    }
    qDebug() << "今天的申请成功数已到上限" << settings().randomDayLimit() << ", 自动试用等待到" << at;
    setTipText(kDayLimitText.arg(at));
    tellUser(RunNotice::DailyCap, kDayLimitText.arg(at));
}

void RandomRunTab::newDay()
{
    // Page numbers start again, and the categories whose trials ended yesterday are walked again.
    m_categories.newDay();
    if (m_run.state() != State::WaitingForNewDay)
        return;
    if (capStopsRun())
        return;
    qDebug().noquote() << kNewDayLine;
    dispatch(Event::NewDay);
}

void RandomRunTab::tellUser(RunNotice notice, const QString &text)
{
    emit userNeeded(notice, text);
}

void RandomRunTab::gridPauseOver()
{
    if (m_run.state() != State::WalkingList)
        return;
    // The manual tab's successes count towards the cap as well.
    if (capStopsRun())
        return;
    readGridCells();
}

void RandomRunTab::readGridCells()
{
    const quint64 read = ++m_gridReads;
    // The points the worker will click, in the view's pixels: click mode 0 clicks into the program's own window,
    // the others at the screen's points.
    const int clickMode = settings().clickMode();
    QWebEngineView *view = webView();
    const GridWalk::Grid &grid = m_run.grid();
    const qreal zoom = view->zoomFactor() > 0 ? view->zoomFactor() : 1.0;
    QList<QPoint> points;
    for (int cell = 0; cell < GridWalk::kItemsPerPage; ++cell) {
        const QPoint at = GridWalk::cellPoint(cell, grid);
        const QPoint local = clickMode == 0 ? view->mapFrom(view->window(), at) : view->mapFromGlobal(at);
        points << QPoint(int(local.x() / zoom), int(local.y() / zoom));
    }
    // In a world of its own: the page's scripts cannot change what the walk reads.
    PageCalls::runScriptInWorld(
        webPage(), PageScripts::linksAtPoints(points), QWebEngineScript::ApplicationWorld, this,
        [this, read](bool arrived, const QVariant &result) {
            // A late answer, after the walk moved on, is dropped; the state's deadline covers
            // one that never comes.
            if (!arrived || read != m_gridReads || m_run.state() != State::WalkingList)
                return;
            bool ok = false;
            const int cells = result.toInt(&ok);
            m_run.setPageCells(ok ? quint8(cells & GridWalk::kAllCells) : GridWalk::kAllCells);
            dispatch(Event::GridPauseOver);
        },
        settings().timeLimitMs());
}

void RandomRunTab::clickGrid()
{
    // The system's trace of a grid step, labels as it writes them: the four grid settings, the cell and its point.
    qDebug() << "ms_zhi_x" << settings().randomStartX();
    qDebug() << "ms_zhi_h" << settings().randomAreaHeight();
    qDebug() << "ms_zhi_w" << settings().randomAreaWidth();
    qDebug() << "ms_zhi_y" << settings().randomStartY();
    const QPoint point = m_run.clickPoint();
    qDebug() << "m_clickNum" << m_run.clickNum();
    qDebug() << "m_clickX" << point.x();
    qDebug() << "m_clickY" << point.y();
    emit clickRequested(point.x(), point.y(), clickSettings());
}

void RandomRunTab::lookUpAndApply()
{
    const LoadedPage &page = handledPage();
    m_answer.clear();
    qDebug().noquote() << QStringLiteral("m_shenUrl") + page.address.toString();
    lookUpAnswer(page, PageRecognition::trialTitle(page.html), 1);
}

void RandomRunTab::answerLookedUp(Lookup result)
{
    switch (result) {
    case Lookup::Found:
        dispatch(Event::AnswerFound);
        break;
    case Lookup::NotFound:
        qDebug() << "页面问题没有找到或者答案的网址非正常,因此进入下一条";
        dispatch(Event::AnswerNotFound);
        break;
    case Lookup::PageChanged:
        // The newer page is handled by its own load.
        dispatch(Event::LookupDropped);
        break;
    }
}

void RandomRunTab::notApplied(NotApplied why)
{
    // A page that changed since the lookup is handled by its own load; otherwise the raise failed.
    dispatch(why == NotApplied::PageChanged ? Event::LookupDropped : Event::ApplyFailed);
}

void RandomRunTab::recordSuccess()
{
    ++m_successCount;
    qCDebug(lcEvents) << EventLine::LastFinish << QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    // One more success for the day: the stored count only grows, whichever tab succeeded. One that could not be
    // written is written later; until then the cap counts as reached.
    if (!ApplicationRecording::updateDailySuccess())
        ++m_unwrittenSuccesses;
    ApplicationRecording::refreshCounters({}, m_successCount, 0, m_countLabel, m_tipLabel, this, settings(),
                                          common().platform());
    if (m_successCount > 20)
        setTipText(kLimitText);
    ApplicationRecording::recordApplication(m_trialPage.title, m_trialPage.address.toString(), loginName(), 1);
    emit applicationCounted(true, m_successCount, 0);
    if (m_run.active() && m_run.state() != State::WaitingForNewDay)
        capStopsRun();
}

void RandomRunTab::goBackToList()
{
    m_answer.clear();
    // A verification page is not left before the user has solved it.
    if (challengeShown())
        return;
    const QUrl address = webView()->url();
    qDebug().noquote() << QStringLiteral("urlxxxxxxxxxxx") + address.toString();
    if (address.toString().contains(kListAddressMark) || !webView()->history()->canGoBack())
        loadRunPage(m_listUrl);
    else
        goBack();
    // Going back that starts no load ends in the list page loaded anew.
    m_clickTimer->start(m_run.timings().clickAnswerMs);
}

void RandomRunTab::waitToRetry(Event event)
{
    const int delay = m_run.retryDelayMs();
    m_waitingUntil = LocalClock::now().addMSecs(delay);
    const QString at = timeText(m_waitingUntil);
    m_retryTimer->start(delay);
    switch (event) {
    case Event::CountUnreadable:
        setTipText(kCountUnreadableText.arg(at));
        return;
    case Event::ListsEmpty:
        setTipText(kListsEmptyText.arg(at));
        return;
    default:
        break;
    }
    if (m_run.retryCount() == 1)
        qCDebug(lcEvents) << EventLine::ListRetry;
    setTipText(kNetworkWaitText.arg(at));
    // A site out of reach for long needs a person: the network, a proxy, the site itself.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!m_networkDownSince.isValid())
        m_networkDownSince = now;
    if (!m_networkDownTold && m_networkDownSince.secsTo(now) > 10 * 60) {
        m_networkDownTold = true;
        tellUser(RunNotice::NetworkDown, kNetworkWaitText.arg(at));
    }
}

bool RandomRunTab::capStopsRun()
{
    // Successes whose count could not be written are written first: until then the count says too little.
    while (m_unwrittenSuccesses > 0 && ApplicationRecording::updateDailySuccess())
        --m_unwrittenSuccesses;
    if (m_unwrittenSuccesses > 0) {
        qDebug() << "今天的申请成功数仍无法写入, 暂停申请后重试";
        dispatch(Event::CountUnreadable);
        return true;
    }
    // Today's stored count, so that the manual tab's successes and earlier runs count too.
    switch (DailyCap::checkToday(settings().randomDayLimit(), LocalClock::today())) {
    case DailyCap::Result::Below:
        return false;
    case DailyCap::Result::Reached:
        dispatch(Event::CapReached);
        return true;
    case DailyCap::Result::Unreadable:
        // A count that cannot be read could be past the cap: nothing is applied for until it can be read again.
        qDebug() << "今天的申请成功数无法读取, 暂停申请后重试";
        dispatch(Event::CountUnreadable);
        return true;
    }
    return false;
}

void RandomRunTab::slotFinishWeb(bool ok)
{
    m_pageTimer->stop();
    WebTab::slotFinishWeb(ok);
}

void RandomRunTab::loadStarted()
{
    if (!m_run.active())
        return;
    m_pageTimer->start(m_run.timings().pageLimitMs);
    dispatch(Event::LoadStarted);
}

void RandomRunTab::pageTimedOut()
{
    if (!m_run.active())
        return;
    qCDebug(lcEvents) << EventLine::PageTimeout;
    webView()->stop();
    dispatch(Event::LoadFailed);
}

void RandomRunTab::loadFailed()
{
    m_pageTimer->stop();
    dispatch(Event::LoadFailed);
}

void RandomRunTab::verificationShown()
{
    m_pageTimer->stop();
    const State before = m_run.state();
    dispatch(Event::VerificationShown);
    // Told each time the run comes to such a page, also after it waited and loaded it again.
    if (before != State::PausedForVerification && m_run.state() == State::PausedForVerification)
        tellUser(RunNotice::Verification, kChallengeText);
}

void RandomRunTab::loginBlocked(LoginBlock reason, bool firstTime)
{
    if (!m_run.active())
        return;
    switch (reason) {
    case LoginBlock::NoPassword:
        if (firstTime)
            qDebug() << "自动登录: 保存的用户名或密码为空或无法使用, 请用户登录";
        setTipText(kNoPasswordText);
        if (firstTime)
            tellUser(RunNotice::NoPassword, kNoPasswordText);
        break;
    case LoginBlock::Refused:
        setTipText(kLoginRefusedText);
        if (firstTime)
            tellUser(RunNotice::LoginRefused, kLoginRefusedText);
        break;
    case LoginBlock::HourlyLimit: {
        // The run logs in again by itself once the oldest press has left the hour.
        m_loginDueAt = loginAttempts().nextAllowedAt();
        const QString at = timeText(m_loginDueAt.toLocalTime());
        if (firstTime)
            qDebug() << "自动登录: 一小时内的次数已到上限, 到" << at << "再试";
        setTipText(kLoginLimitText.arg(at));
        if (firstTime)
            tellUser(RunNotice::LoginLimit, kLoginLimitText.arg(at));
        if (m_run.state() == State::LoggingIn)
            armDeadline();
        break;
    }
    }
}

void RandomRunTab::renderProcessGone()
{
    dispatch(Event::RenderProcessGone);
}

QString RandomRunTab::loginAddressText(const LoadedPage &page)
{
    if (!m_run.active())
        return page.address.toString();
    // The run logs in on the login page whatever query the site sent along.
    if (!WebAddress::isLoginPage(page.address, QUrl(settings().loginPage())))
        return {};
    if (m_run.state() != State::LoggingIn)
        qCDebug(lcEvents) << EventLine::LoginAgain;
    if (settings().autoLogin() != 1) {
        setTipText(kLogInByHandText);
        return {};
    }
    // The presses themselves are limited for the whole program (WebTab::autoLogin).
    return settings().loginPage();
}

void RandomRunTab::recognisePage(const LoadedPage &page)
{
    qCDebug(lcEvents).noquote() << EventLine::PageLoaded + page.address.toString();
    if (m_scrollAfterLoad) {
        m_scrollAfterLoad = false;
        webPage()->runJavaScript(PageScripts::scrollTo(0, settings().randomScrollY()));
    }
    const bool waitingForLogin =
        m_run.state() == State::LoggingIn || (m_run.state() == State::PausedForVerification && !m_run.listKnown());
    const PageRecognition::PageKind kind = PageRecognition::recogniseWalkPage(
        page.html, page.address, QUrl(settings().loginPage()), page.errorPage, waitingForLogin);
    emit pageRecognised(kind);
    if (!m_run.active())
        return;
    if (kind == PageRecognition::PageKind::AlreadyApplied)
        qDebug() << "此页面已经提交过申请啦,因此进入下一条";
    dispatch(eventFor(kind));
}

void RandomRunTab::askWorker()
{
    emit applyRequested(clickSettings());
}

void RandomRunTab::finishApplication(bool succeeded)
{
    qDebug() << "slotZhiShenQFinish";
    m_applyTimer->stop();
    dispatch(succeeded ? Event::Applied : Event::ApplyFailed);
}
