#include "modes/CZhiSWdg.h"

#include "core/AppGlobals.h"
#include "core/CConfig.h"
#include "core/WebAddress.h"
#include "model/CategoryPick.h"
#include "model/DailyCap.h"
#include "modes/ApplicationRecording.h"
#include "modes/CSpeciesWdg.h"
#include "web/CWebPage.h"
#include "web/PageRecognition.h"
#include "web/PageScripts.h"
#include "widget/CCommonFun.h"
#include "widget/UiGlobals.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineView>

using Event = ZhiRun::Event;
using Action = ZhiRun::Action;
using State = ZhiRun::State;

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

QTimer *singleShotTimer(QObject *parent)
{
    auto *timer = new QTimer(parent);
    timer->setSingleShot(true);
    // A coarse timer may end a pause up to 5 % early or late: the grid pause is two seconds, not about two.
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

} // namespace

CZhiSWdg::CZhiSWdg(QWidget *parent) : CTabPage(parent)
{
    m_run.setGrid(GridWalk::fromSettings());
    m_run.moveStart(CConfig::ms_zhi_x, CConfig::ms_zhi_y);

    auto *notice = new QLabel(kNoticeText, this);
    m_startButton = new QPushButton(QStringLiteral("开始自动试用"), this);
    decorateButton(m_startButton, QStringLiteral(":/image/content/answer.png"));
    connect(m_startButton, &QPushButton::clicked, this, &CZhiSWdg::slotStartButton);
    m_stopButton = new QPushButton(QStringLiteral("停止自动试用"), this);
    decorateButton(m_stopButton, QStringLiteral(":/image/content/return.png"));
    connect(m_stopButton, &QPushButton::clicked, this, &CZhiSWdg::slotStopButton);
    buttonRow()->addWidget(notice, 0, Qt::AlignLeft);
    buttonRow()->addWidget(m_startButton, 0, Qt::AlignHCenter);
    buttonRow()->addWidget(m_stopButton, 0, Qt::AlignHCenter);
    buttonRow()->addStretch();

    // Every pause of the run is one of these timers: nothing sleeps on the GUI thread.
    m_gridTimer = singleShotTimer(this);
    connect(m_gridTimer, &QTimer::timeout, this, &CZhiSWdg::gridPauseOver);
    m_clickTimer = singleShotTimer(this);
    connect(m_clickTimer, &QTimer::timeout, this, [this] {
        if (m_run.state() == State::OpeningItem)
            qDebug().noquote() << kClickUnansweredLine;
        dispatch(Event::ClickUnanswered);
    });
    m_backTimer = singleShotTimer(this);
    connect(m_backTimer, &QTimer::timeout, this, [this] { dispatch(Event::BackPauseOver); });
    m_retryTimer = singleShotTimer(this);
    connect(m_retryTimer, &QTimer::timeout, this, [this] { dispatch(Event::RetryDue); });
    m_applyTimer = singleShotTimer(this);
    connect(m_applyTimer, &QTimer::timeout, this, [this] {
        if (m_run.state() == State::Applying)
            qDebug().noquote() << kApplyUnansweredLine;
        dispatch(Event::ApplyUnanswered);
    });
    m_pageTimer = singleShotTimer(this);
    connect(m_pageTimer, &QTimer::timeout, this, &CZhiSWdg::pageTimedOut);
}

void CZhiSWdg::setTimings(const ZhiRun::Timings &timings)
{
    m_testTimings = true;
    m_run.setTimings(timings);
}

void CZhiSWdg::slotInitZhiTipLabel()
{
    if (!m_tipLabel)
        return;
    ApplicationRecording::refreshCounters(CounterRefresh::ClearTip, randomSuccessCount, 0, m_countLabel, m_tipLabel,
                                          this);
    setTipText(QStringLiteral("<font size=5>点击开始按钮</font>"));
}

void CZhiSWdg::slotShowZhiZhuPage()
{
    // Scrolled once this load has finished (in recognisePage), to the offset the walk uses.
    m_scrollAfterLoad = true;
    loadPage(QUrl(CConfig::ms_shouurl));
}

void CZhiSWdg::slotStartButton()
{
    qDebug() << "点击自动试用开始按钮";
    auto *chooser = new CSpeciesWdg(this);
    chooser->setWindowTitle(QStringLiteral("自动试用商品种类"));
    connect(chooser, &CSpeciesWdg::sigZiComm, this, &CZhiSWdg::slotZhiComm);
    chooser->show();
    chooser->move((G_SCREENWIDTH - chooser->width()) / 2, (G_SCREENHEIGHT - chooser->height()) / 2);
}

void CZhiSWdg::startWithStoredChoice()
{
    if (CConfig::ms_deidList.isEmpty()) {
        slotStartButton();
        return;
    }
    qDebug() << "以保存的试用商品种类开始自动试用";
    slotZhiComm();
}

void CZhiSWdg::slotZhiComm()
{
    // Nothing ticked leaves nothing to walk: say so now rather than log in for a run that cannot start.
    if (CConfig::ms_deidList.isEmpty()) {
        qDebug() << "没有选择试用商品种类";
        endWith(Event::Stop, kNothingChosenText, kNothingChosenText);
        return;
    }
    if (!m_testTimings)
        m_run.setTimings(ZhiRun::timingsFromSettings());
    m_run.setGrid(GridWalk::fromSettings());
    m_logins.setPerHour(m_run.timings().loginsPerHour);
    if (dayLimitEndsRun())
        return;
    dispatch(Event::Start);
}

void CZhiSWdg::slotStopButton()
{
    qDebug() << "点击自动试用停止按钮";
    // An application under way is abandoned and nothing of it is recorded.
    m_answer.clear();
    endWith(Event::Stop, kStoppedText);
}

void CZhiSWdg::endWith(Event event, const QString &tip, const QString &notice)
{
    m_endTip = tip;
    m_endNotice = notice;
    dispatch(event);
}

void CZhiSWdg::dispatch(Event event)
{
    const State before = m_run.state();
    const QList<Action> actions = m_run.handle(event);
    const quint64 serial = ++m_dispatches;
    if (m_run.state() != before)
        qDebug().noquote() << kStateLine + QLatin1String(ZhiRun::stateName(before)) + QStringLiteral(" -> ") +
                                  QLatin1String(ZhiRun::stateName(m_run.state())) + QStringLiteral(" (") +
                                  QLatin1String(ZhiRun::eventName(event)) + u')';
    const QPointer<CZhiSWdg> self(this);
    if (m_run.state() != before) {
        emit runStateChanged(before, m_run.state(), event);
        if (!self || serial != m_dispatches)
            return;
    }
    for (const Action action : actions) {
        perform(action, event);
        // A wait inside the action may have let another event decide anew.
        if (!self || serial != m_dispatches)
            return;
    }
}

void CZhiSWdg::perform(Action action, Event event)
{
    switch (action) {
    case Action::LoadLoginPage:
        m_listUrl = QUrl(CConfig::ms_lurl);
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
        qDebug().noquote() << kRenderGoneLine;
        webView()->reload();
        break;
    case Action::ScrollList:
        // Not waited for: the grid pause gives the page time to scroll.
        webPage()->runJavaScript(PageScripts::scrollTo(0, CConfig::ms_zhiScrollY));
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
        qDebug().noquote() << kItemFailedLine;
        m_answer.clear();
        m_backTimer->start(m_run.timings().backPauseMs);
        break;
    case Action::StartRetry:
        waitToRetry();
        break;
    case Action::StopTimers:
        for (QTimer *timer : {m_gridTimer, m_clickTimer, m_backTimer, m_retryTimer, m_applyTimer})
            timer->stop();
        break;
    case Action::CaptureLoginName:
        captureLoginName();
        qDebug() << "已经成功登录到淘宝";
        break;
    case Action::LookUpAnswer:
        lookUpAndApply();
        break;
    case Action::Apply: {
        const QPointer<CZhiSWdg> self(this);
        if (applyOnThisPage() || !self)
            break;
        // A page that changed since the lookup is handled by its own load; otherwise the raise failed.
        dispatch(pageChanged(m_trialPage.serial, m_trialPage.address) ? Event::LookupDropped : Event::ApplyFailed);
        break;
    }
    case Action::RecordSuccess:
        recordSuccess();
        break;
    case Action::DropCategory:
        dropCategory();
        break;
    case Action::DropWorkerRequests:
        m_pageTimer->stop();
        emit sigDropWorkerRequests();
        break;
    case Action::EndRun:
        m_answer.clear();
        setTipText(m_endTip);
        if (!m_endNotice.isEmpty() && G_COMMONFUN)
            G_COMMONFUN->messageBox(QStringLiteral("提示"), m_endNotice, this);
        m_endTip.clear();
        m_endNotice.clear();
        break;
    }
}

void CZhiSWdg::addressOpening(const QUrl &url)
{
    qDebug().noquote() << QStringLiteral("url*******") + url.toString();
}

QUrl CZhiSWdg::pickCategoryPage(QString &entry)
{
    const std::optional<CategoryPick::Pick> pick =
        CategoryPick::pick(CConfig::ms_deidList, usedCategoryIds, CConfig::ms_mourl, G_RANDOM.generate());
    if (!pick)
        return {};
    entry = pick->entry;
    qDebug() << "cat_id随机id为:" << pick->id;
    return QUrl(pick->address);
}

void CZhiSWdg::pickAndLoadCategoryPage(Event event)
{
    m_listUrl = pickCategoryPage(m_speciesItem);
    if (m_listUrl.isEmpty()) {
        endWith(Event::NothingLeft, kNothingLeftText, kNothingLeftText);
        return;
    }
    if (event == Event::LoggedInPage) {
        qDebug().noquote() << QStringLiteral("首页面地址:") + m_listUrl.toString();
        setTipText(QStringLiteral("<font size=5>正在登陆试用首页面...</font>"));
    }
    loadRunPage(m_listUrl);
}

void CZhiSWdg::loadRunPage(const QUrl &url)
{
    // An address from the settings that is no web address can never load: waiting for it would be for good.
    if (!loadPage(url))
        endWith(Event::Stop, kBadAddressText, kBadAddressText);
}

void CZhiSWdg::dropCategory()
{
    const bool noneLeft =
        G_CONFIG ? CategoryPick::dropCategory(*G_CONFIG, m_speciesItem) : CConfig::ms_deidList.isEmpty();
    // The last chosen category is over: the run ends on this page.
    if (noneLeft)
        endWith(Event::NothingLeft, kNothingLeftText, kAllFinishedText);
}

void CZhiSWdg::gridPauseOver()
{
    // The manual tab's successes count towards the cap as well.
    if (m_run.state() == State::WalkingList && dayLimitEndsRun())
        return;
    dispatch(Event::GridPauseOver);
}

void CZhiSWdg::clickGrid()
{
    qDebug() << "ms_zhi_x" << CConfig::ms_zhi_x;
    qDebug() << "ms_zhi_h" << CConfig::ms_zhi_h;
    qDebug() << "ms_zhi_w" << CConfig::ms_zhi_w;
    qDebug() << "ms_zhi_y" << CConfig::ms_zhi_y;
    const QPoint point = m_run.clickPoint();
    qDebug() << "m_clickNum" << m_run.clickNum();
    qDebug() << "m_clickX" << point.x();
    qDebug() << "m_clickY" << point.y();
    emit sigClickPostion(point.x(), point.y(), MouseSettings::fromConfig());
}

void CZhiSWdg::lookUpAndApply()
{
    if (!m_recognising)
        return;
    const LoadedPage page = *m_recognising;
    m_answer.clear();
    const QString title = PageRecognition::trialTitle(page.html);
    qDebug().noquote() << QStringLiteral("m_shenUrl") + page.address.toString();
    switch (lookUpAnswer(page, title, 1)) {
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

void CZhiSWdg::recordSuccess()
{
    ++randomSuccessCount;
    qDebug() << "最后结束时间:" << QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    // One more success for the day: the stored count only grows, whichever tab succeeded.
    ApplicationRecording::updateDailySuccess();
    if (G_CONFIG)
        G_CONFIG->readAll();
    ApplicationRecording::refreshCounters({}, randomSuccessCount, 0, m_countLabel, m_tipLabel, this);
    if (randomSuccessCount > 20)
        setTipText(kLimitText);
    ApplicationRecording::recordApplication(m_trialPage.title, m_trialPage.address.toString(), 1);
    if (m_run.active())
        dayLimitEndsRun();
}

void CZhiSWdg::goBackToList()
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
        webView()->back();
    // Going back that starts no load ends in the list page loaded anew.
    m_clickTimer->start(m_run.timings().clickAnswerMs);
}

void CZhiSWdg::waitToRetry()
{
    const int delay = m_run.retryDelayMs();
    if (m_run.retryCount() == 1)
        qDebug().noquote() << kListRetryLine;
    const QString at = QTime::currentTime().addMSecs(delay).toString(QStringLiteral("hh:mm:ss"));
    setTipText(kNetworkWaitText.arg(at));
    m_retryTimer->start(delay);
}

bool CZhiSWdg::dayLimitEndsRun()
{
    // Today's stored count, so that the manual tab's successes and earlier runs count too.
    switch (DailyCap::checkToday()) {
    case DailyCap::Result::Below:
        return false;
    case DailyCap::Result::Reached:
        qDebug() << "今天的申请成功数已到上限" << CConfig::ms_zhiDayLimit << ",自动试用结束";
        endWith(Event::CapReached, kLimitText, kDayLimitText);
        return true;
    case DailyCap::Result::Unreadable:
        // A count that cannot be read could be past the cap: the run stops rather than apply beyond it.
        qDebug() << "今天的申请成功数无法读取,自动试用结束";
        endWith(Event::CapReached, DailyCap::kDayCountUnreadableText, DailyCap::kDayCountUnreadableText);
        return true;
    }
    return false;
}

void CZhiSWdg::slotFinishWeb(bool ok)
{
    m_pageTimer->stop();
    if (ok && startPositionChanged) {
        m_run.moveStart(CConfig::ms_zhi_x, CConfig::ms_zhi_y);
        m_run.setGrid(GridWalk::fromSettings());
        startPositionChanged = false;
    }
    CTabPage::slotFinishWeb(ok);
}

void CZhiSWdg::loadStarted()
{
    if (!m_run.active())
        return;
    m_pageTimer->start(m_run.timings().pageLimitMs);
    dispatch(Event::LoadStarted);
}

void CZhiSWdg::pageTimedOut()
{
    if (!m_run.active())
        return;
    qDebug().noquote() << kPageTimeoutLine;
    webView()->stop();
    dispatch(Event::LoadFailed);
}

void CZhiSWdg::loadFailed()
{
    m_pageTimer->stop();
    dispatch(Event::LoadFailed);
}

void CZhiSWdg::verificationShown()
{
    m_pageTimer->stop();
    dispatch(Event::VerificationShown);
}

void CZhiSWdg::renderProcessGone()
{
    dispatch(Event::RenderProcessGone);
}

QString CZhiSWdg::loginAddressText(const LoadedPage &page)
{
    if (!m_run.active())
        return page.address.toString();
    // The run logs in on the login page whatever query the site sent along.
    if (!WebAddress::isLoginPage(page.address, QUrl(CConfig::ms_lurl)))
        return {};
    if (m_run.state() != State::LoggingIn)
        qDebug().noquote() << kLoginAgainLine;
    if (CConfig::ms_autologin != 1) {
        setTipText(kLogInByHandText);
        return {};
    }
    // An empty password is one that was never saved or can no longer be opened: pressing would only fail.
    if (CConfig::ms_lguser.isEmpty() || CConfig::ms_lgpasswd.isEmpty()) {
        qDebug() << "自动登录: 保存的用户名或密码为空或无法使用, 请用户登录";
        setTipText(kNoPasswordText);
        return {};
    }
    if (!m_logins.allowed()) {
        qDebug() << "自动登录: 一小时内的次数已到上限, 请用户登录";
        setTipText(kLoginLimitText);
        return {};
    }
    m_logins.pressed();
    return CConfig::ms_lurl;
}

void CZhiSWdg::recognisePage(const LoadedPage &page)
{
    qDebug().noquote() << kPageLine + page.address.toString();
    if (m_scrollAfterLoad) {
        m_scrollAfterLoad = false;
        webPage()->runJavaScript(PageScripts::scrollTo(0, CConfig::ms_zhiScrollY));
    }
    if (!m_run.active())
        return;
    const bool waitingForLogin =
        m_run.state() == State::LoggingIn || (m_run.state() == State::PausedForVerification && !m_run.listKnown());
    const PageRecognition::PageKind kind = PageRecognition::recogniseWalkPage(
        page.html, page.address, QUrl(CConfig::ms_lurl), page.errorPage, waitingForLogin);
    if (kind == PageRecognition::PageKind::AlreadyApplied)
        qDebug() << "此页面已经提交过申请啦,因此进入下一条";
    m_recognising = &page;
    dispatch(eventFor(kind));
    m_recognising = nullptr;
}

void CZhiSWdg::askWorker()
{
    emit sigZhiMoveMess(MouseSettings::fromConfig());
}

void CZhiSWdg::slotZhiShenQFinish(bool succeeded)
{
    qDebug() << "slotZhiShenQFinish";
    m_applyTimer->stop();
    dispatch(succeeded ? Event::Applied : Event::ApplyFailed);
}
