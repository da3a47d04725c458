#include "modes/ManualTrialTab.h"

#include "core/EventLines.h"
#include "core/Settings.h"
#include "model/LoginAttempts.h"
#include "modes/ApplicationRecording.h"
#include "persistence/ResultDatabase.h"
#include "text/SearchText.h"
#include "web/PageCalls.h"
#include "web/PageRecognition.h"
#include "web/PageScripts.h"
#include "web/WebPage.h"
#include "widget/CommonServices.h"

#include <QDebug>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

const QString kPersonalDataText = QStringLiteral("<font size=5 color=white>获取失败,需手动填写个人信息才可申请</font>");
const QString kNoAnswerText = QStringLiteral("<font color=white size=5>抱歉，软件未找到答案，自己查看下吧</font>");

} // namespace

ManualTrialTab::ManualTrialTab(Settings &settings, CommonServices &common, QWidget *parent)
    : WebTab(settings, common, parent)
{
    m_successCount = ResultDatabase::dailySuccess().value_or(0);
    CommonServices::setBackgroundColor(this);

    m_answerButton = new QPushButton(QStringLiteral("获取答案自动试用（F2）"), this);
    m_answerButton->setShortcut(QKeySequence(Qt::Key_F2));
    m_answerButton->setEnabled(false);
    m_findButton = new QPushButton(QStringLiteral("关键字查找或网址直达"), this);
    m_backButton = new QPushButton(QStringLiteral("返回上一页"), this);
    decorateButton(m_answerButton, QStringLiteral(":/image/content/answer.png"));
    decorateButton(m_findButton, QStringLiteral(":/image/content/find.png"));
    decorateButton(m_backButton, QStringLiteral(":/image/content/return.png"));
    connect(m_answerButton, &QPushButton::clicked, this, &ManualTrialTab::slotAnswerButton);
    connect(m_findButton, &QPushButton::clicked, this, &ManualTrialTab::slotFindKeyButton);
    connect(m_backButton, &QPushButton::clicked, webView(), &QWebEngineView::back);

    buttonRow()->addWidget(m_findButton);
    buttonRow()->addWidget(m_answerButton);
    buttonRow()->addWidget(m_backButton);
    buttonRow()->addStretch();

    m_homeAddress = settings.loginPage();
    // From the event loop, which the program enters with its window shown: a view that starts loading while hidden
    // finishes its first page later.
    QTimer::singleShot(0, this, [this] { loadAddress(m_homeAddress); });
}

bool ManualTrialTab::loadAddress(const QString &address)
{
    return loadPage(QUrl(address));
}

void ManualTrialTab::loadNextSyncAddress()
{
    m_syncMode = false;
    while (!m_syncUrls.isEmpty()) {
        m_syncUrl = m_syncUrls.constFirst();
        qCDebug(lcEvents) << EventLine::SyncAddress << m_syncUrl;
        if (loadAddress(m_syncUrl)) {
            m_syncMode = true;
            return;
        }
        m_syncUrls.removeFirst();
    }
}

void ManualTrialTab::slotFinishWeb(bool ok)
{
    // Until the new page has been recognised, F2 has no answer for it.
    if (ok)
        m_answerButton->setEnabled(false);
    WebTab::slotFinishWeb(ok);
}

QString ManualTrialTab::loginAddressText(const LoadedPage &page)
{
    Q_UNUSED(page)
    return m_homeAddress;
}

void ManualTrialTab::recognisePage(const LoadedPage &page)
{
    m_answerButton->setEnabled(false);
    // Not waited for: the page only moves sideways when it is wider than the view.
    webPage()->runJavaScript(PageScripts::scrollTo(100, 0));

    const PageRecognition::PageKind kind = PageRecognition::recognise(page.html);
    emit pageRecognised(kind);
    switch (kind) {
    case PageRecognition::PageKind::LoggedIn:
        captureLoginName();
        loginAttempts().loggedIn();
        qCDebug(lcEvents) << EventLine::LoggedIn;
        m_homeAddress = settings().listPage();
        qDebug() << "首页面地址:" << m_homeAddress;
        loadAddress(m_homeAddress);
        break;
    case PageRecognition::PageKind::ClosedOrApplied:
        qDebug() << "此页面已经提交过申请啦 人获得该试用品 申请已结束，名单审核中，因此退出";
        if (m_syncMode) {
            // The failure belongs to the address replayed now, not to the last open trial page.
            m_trialPage = {page.serial, QUrl(m_syncUrl), PageRecognition::trialTitle(page.html)};
            finishApplication(false);
        }
        break;
    case PageRecognition::PageKind::OpenTrial:
        lookUpAnswer(page, PageRecognition::trialTitle(page.html), 0);
        break;
    default:
        break;
    }
}

void ManualTrialTab::answerLookedUp(Lookup result)
{
    switch (result) {
    case Lookup::Found:
        m_answerButton->setEnabled(true);
        if (m_syncMode)
            slotAnswerButton();
        break;
    case Lookup::NotFound:
        if (PageRecognition::needsPersonalData(m_question)) {
            setTipText(kPersonalDataText);
        } else {
            qDebug() << "页面问题没有找到或者答案的网址非正常,因此进入下一条";
            setTipText(kNoAnswerText);
        }
        break;
    case Lookup::PageChanged:
        break;
    }
}

void ManualTrialTab::slotAnswerButton()
{
    applyOnThisPage();
}

void ManualTrialTab::notApplied(NotApplied why)
{
    // The window could not be brought to the front: the application failed, as if the worker had said so. A page
    // that changed is handled by its own load.
    if (why == NotApplied::NotInFront)
        finishApplication(false);
}

void ManualTrialTab::askWorker()
{
    emit applyRequested(clickSettings());
}

void ManualTrialTab::finishApplication(bool succeeded)
{
    const QString now = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    if (succeeded) {
        ++m_successCount;
        qCDebug(lcEvents) << EventLine::Applied << now;
        ApplicationRecording::updateDailySuccess();
        m_lastSucceeded = true;
    } else {
        ++m_failCount;
        qCDebug(lcEvents) << EventLine::ApplyFailed << now;
        m_lastSucceeded = false;
    }
    const CounterRefreshOptions refresh =
        m_lastSucceeded ? CounterRefreshOptions() : CounterRefreshOptions(CounterRefresh::CalibrationWarning);
    ApplicationRecording::refreshCounters(refresh, m_successCount, m_failCount, m_countLabel, m_tipLabel, this,
                                          settings(), common().platform());
    // What the tool bar now says, for whoever reads the log.
    qDebug() << "计数:" << (m_countLabel ? m_countLabel->text() : QString())
             << "提示:" << (m_tipLabel ? m_tipLabel->text() : QString());
    ApplicationRecording::recordApplication(m_trialPage.title, m_trialPage.address.toString(), loginName(),
                                            succeeded ? 1 : 0);
    emit applicationCounted(succeeded, m_successCount, m_failCount);

    m_syncMode = false;
    m_syncUrls.removeOne(m_syncUrl);
    loadNextSyncAddress();
}

void ManualTrialTab::receiveAddressList(const QStringList &urls)
{
    if (urls.isEmpty())
        return;
    m_syncUrls = urls;
    loadNextSyncAddress();
}

void ManualTrialTab::slotFindKeyButton()
{
    qDebug() << "点击关键字查找按钮";
    auto *dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setWindowTitle(QStringLiteral("查找"));
    dialog->setFixedSize(508, 105);
    CommonServices::setBackgroundColor(dialog);

    m_keyEdit = new QLineEdit(dialog);
    auto *okButton = new QPushButton(QStringLiteral("确定"), dialog);
    connect(okButton, &QPushButton::clicked, this, &ManualTrialTab::slotStartFind);
    connect(okButton, &QPushButton::clicked, dialog, &QDialog::close);

    auto *fieldRow = new QHBoxLayout;
    fieldRow->addWidget(new QLabel(QStringLiteral("关键字或网址:"), dialog));
    fieldRow->addWidget(m_keyEdit);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(okButton);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(fieldRow);
    layout->addLayout(buttonRow);
    dialog->show();
}

void ManualTrialTab::slotStartFind()
{
    if (!m_keyEdit)
        return;
    const QString text = m_keyEdit->text().trimmed();
    if (text.isEmpty())
        return;
    if (SearchText::isAddress(text)) {
        loadAddress(SearchText::completeAddress(text));
        return;
    }
    WebPage *page = webPage();
    PageCalls::load(
        page, QUrl(m_homeAddress), this,
        [page, text](bool loaded) {
            if (!loaded)
                return;
            // Scripts run in the order they are sent: the button is pressed once the field holds the text.
            page->runJavaScript(PageScripts::setFieldValue(QStringLiteral("q"), text));
            page->runJavaScript(PageScripts::clickSubmitButtons(QStringLiteral("button[class=btn-list]")));
        },
        settings().timeLimitMs());
}
