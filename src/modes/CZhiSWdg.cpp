#include "modes/CZhiSWdg.h"

#include "core/AppGlobals.h"
#include "core/CConfig.h"
#include "model/CategoryPick.h"
#include "model/DailyCap.h"
#include "model/GridWalk.h"
#include "modes/ApplicationRecording.h"
#include "modes/CSpeciesWdg.h"
#include "web/CWebPage.h"
#include "web/PageRecognition.h"
#include "web/PageScripts.h"
#include "web/WebWait.h"
#include "widget/CCommonFun.h"
#include "widget/UiGlobals.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTime>
#include <QWebEngineView>

namespace {

bool isListPage(const QString &html)
{
    return html.contains(PageRecognition::kListInProgress) && html.contains(PageRecognition::kListComingSoon) &&
           html.contains(PageRecognition::kListReports);
}

const QString kListAddressMark = QStringLiteral("&catid=");

constexpr int kGridPauseMs = 2000;

} // namespace

CZhiSWdg::CZhiSWdg(QWidget *parent) : CTabPage(parent)
{
    m_clickX = CConfig::ms_zhi_x;
    m_clickY = CConfig::ms_zhi_y;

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
}

void CZhiSWdg::slotInitZhiTipLabel()
{
    if (!m_tipLabel)
        return;
    ApplicationRecording::refreshCounters(true, true, randomSuccessCount, 0, m_countLabel, m_tipLabel, this);
    setTipText(QStringLiteral("<font size=5>点击开始按钮</font>"));
}

void CZhiSWdg::slotShowZhiZhuPage()
{
    // Scrolled once this load has finished (in slotFinishWeb), to the offset the walk uses.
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

void CZhiSWdg::slotZhiComm()
{
    // Nothing ticked leaves nothing to walk: say so now rather than log in for a run that cannot start.
    if (CConfig::ms_deidList.isEmpty()) {
        qDebug() << "没有选择试用商品种类";
        endRun(kNothingChosenText);
        return;
    }
    if (dayLimitEndsRun())
        return;
    m_runEnded = false;
    m_waitLogin = true;
    m_listUrl = QUrl(CConfig::ms_lurl);
    loadPage(m_listUrl);
}

void CZhiSWdg::slotStopButton()
{
    qDebug() << "点击自动试用停止按钮";
    // An application under way is abandoned and nothing of it is recorded.
    m_answer.clear();
    stopRun(kStoppedText);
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

bool CZhiSWdg::finishCategory()
{
    if (!G_CONFIG)
        return CConfig::ms_deidList.isEmpty();
    if (CategoryPick::dropCategory(*G_CONFIG, m_speciesItem))
        return true;
    slotZhiShenQFinish(false);
    return false;
}

bool CZhiSWdg::loadNextCategoryPage()
{
    m_listUrl = pickCategoryPage(m_speciesItem);
    if (m_listUrl.isEmpty()) {
        endRun(kNothingLeftText);
        return false;
    }
    loadPage(m_listUrl);
    return true;
}

void CZhiSWdg::stopRun(const QString &tip)
{
    // The run ends here: no page is acted on again until the start button begins a new run.
    m_listWalk = false;
    m_waitLogin = false;
    m_runEnded = true;
    emit sigDropWorkerRequests();
    setTipText(tip);
}

void CZhiSWdg::endRun(const QString &message, const QString &notice)
{
    stopRun(message);
    if (G_COMMONFUN)
        G_COMMONFUN->messageBox(QStringLiteral("提示"), notice.isEmpty() ? message : notice, this);
}

bool CZhiSWdg::dayLimitEndsRun()
{
    // Today's stored count, so that the manual tab's successes and earlier runs count too.
    if (!DailyCap::reachedToday())
        return false;
    qDebug() << "今天的申请成功数已到上限" << CConfig::ms_zhiDayLimit << ",自动试用结束";
    endRun(kLimitText, kDayLimitText);
    return true;
}

void CZhiSWdg::slotFinishWeb(bool ok)
{
    if (ok && startPositionChanged) {
        m_clickX = CConfig::ms_zhi_x;
        m_clickY = CConfig::ms_zhi_y;
        startPositionChanged = false;
    }
    CTabPage::slotFinishWeb(ok);
}

void CZhiSWdg::recognisePage(const LoadedPage &page)
{
    qDebug().noquote() << QStringLiteral("currenturl") + page.address.toString();
    if (m_scrollAfterLoad) {
        m_scrollAfterLoad = false;
        webPage()->runJavaScript(PageScripts::scrollTo(0, CConfig::ms_zhiScrollY));
    }
    if (m_runEnded)
        return;
    const QString &html = page.html;
    if (m_waitLogin && html.contains(PageRecognition::kLoggedIn)) {
        m_listWalk = true;
        captureLoginName();
        m_waitLogin = false;
        qDebug() << "已经成功登录到淘宝";
        m_listUrl = pickCategoryPage(m_speciesItem);
        if (m_listUrl.isEmpty()) {
            endRun(kNothingLeftText);
            return;
        }
        qDebug().noquote() << QStringLiteral("首页面地址:") + m_listUrl.toString();
        setTipText(QStringLiteral("<font size=5>正在登陆试用首页面...</font>"));
        loadPage(m_listUrl);
    } else if (isListPage(html)) {
        if (m_listWalk && !lookupRunning())
            gridStep();
    } else if (m_answer.isEmpty() && html.contains(PageRecognition::kOpenForAll)) {
        // A trial page that loads again while its application is under way (the answer still set) is not new.
        applicationStep(page);
    } else if (html.contains(PageRecognition::kResultsOut) || html.contains(PageRecognition::kClosed)) {
        if (finishCategory()) {
            // The last chosen category is over: the run ends on this page.
            m_listWalk = false;
            if (G_COMMONFUN)
                G_COMMONFUN->messageBox(QStringLiteral("提示"), kAllFinishedText, this);
        }
    } else if (html.contains(PageRecognition::kAlreadyApplied)) {
        qDebug() << "此页面已经提交过申请啦,因此进入下一条";
        slotZhiShenQFinish(false);
    }
}

bool CZhiSWdg::resumeAfterChallenge(const LoadedPage &page)
{
    // The walk goes on from its list page, where it was: a list page that came back is walked as usual, any other
    // page (the item that was opened, a half-done application) gives way to the list page.
    if (m_runEnded || !m_listWalk || m_waitLogin || m_listUrl.isEmpty() || isListPage(page.html))
        return false;
    loadPage(m_listUrl);
    return true;
}

void CZhiSWdg::gridStep()
{
    // The manual tab's successes count towards the cap as well.
    if (dayLimitEndsRun())
        return;
    // Not waited for: the pause below gives the page time to scroll.
    webPage()->runJavaScript(PageScripts::scrollTo(0, CConfig::ms_zhiScrollY));
    qDebug().noquote() << QStringLiteral("目前首页面地址:") + m_listUrl.toString();
    // A blocking pause, as the walk has always had: no handler of the tab runs while the list page settles.
    QThread::msleep(kGridPauseMs);
    qDebug() << "ms_zhi_x" << CConfig::ms_zhi_x;
    qDebug() << "ms_zhi_h" << CConfig::ms_zhi_h;
    qDebug() << "ms_zhi_w" << CConfig::ms_zhi_w;
    qDebug() << "ms_zhi_y" << CConfig::ms_zhi_y;

    const GridWalk::Step step = GridWalk::next(m_clickNum, m_clickX, m_clickY, GridWalk::fromSettings());
    m_clickNum = step.clickNum;
    m_clickX = step.clickX;
    m_clickY = step.clickY;
    if (step.newPage) {
        // No click now: the new page's own load asks for its first one. A click sent while it loads would open an
        // item outside the count (its first, once more) and put every later click one step ahead of its page.
        loadNextCategoryPage();
        return;
    }
    qDebug() << "m_clickNum" << m_clickNum;
    qDebug() << "m_clickX" << m_clickX;
    qDebug() << "m_clickY" << m_clickY;
    emit sigClickPostion(m_clickX, m_clickY);
}

void CZhiSWdg::applicationStep(const LoadedPage &page)
{
    const QString title =
        PageRecognition::textBetween(page.html, PageRecognition::kTitleStart, PageRecognition::kTitleEnd);
    qDebug().noquote() << QStringLiteral("m_shenUrl") + page.address.toString();
    switch (lookUpAnswer(page, title, 1)) {
    case Lookup::Found:
        applyOnThisPage();
        break;
    case Lookup::NotFound:
        qDebug() << "页面问题没有找到或者答案的网址非正常,因此进入下一条";
        slotZhiShenQFinish(false);
        break;
    case Lookup::PageChanged:
        // The newer page is handled by its own load.
        break;
    }
}

void CZhiSWdg::askWorker()
{
    emit sigZhiMoveMess();
}

void CZhiSWdg::slotZhiShenQFinish(bool succeeded)
{
    qDebug() << "slotZhiShenQFinish";
    if (succeeded) {
        ++randomSuccessCount;
        qDebug() << "最后结束时间:" << QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
        // One more success for the day: the stored count only grows, whichever tab succeeded.
        ApplicationRecording::updateDailySuccess();
        if (G_CONFIG)
            G_CONFIG->readAll();
        ApplicationRecording::refreshCounters(false, true, randomSuccessCount, 0, m_countLabel, m_tipLabel, this);
        if (randomSuccessCount > 20)
            setTipText(kLimitText);
        ApplicationRecording::recordApplication(m_trialPage.title, m_trialPage.address.toString(), 1);
        if (!m_runEnded)
            dayLimitEndsRun();
    }
    // A stopped or capped run stays on its page, and a verification page is not left before the user has solved it.
    if (m_runEnded || challengeShown()) {
        m_answer.clear();
        return;
    }
    const QUrl address = webView()->url();
    qDebug().noquote() << QStringLiteral("urlxxxxxxxxxxx") + address.toString();
    if (!address.toString().contains(kListAddressMark))
        webView()->back();
    m_answer.clear();
}
