#include "modes/WebTab.h"

#include "answer/AnswerEntry.h"
#include "answer/AnswerLookup.h"
#include "answer/WebAnswerFetchers.h"
#include "core/Settings.h"
#include "core/WebAddress.h"
#include "model/LoggedInAccount.h"
#include "model/LoginAttempts.h"
#include "modes/ApplicationRecording.h"
#include "platform/Platform.h"
#include "web/AutoLogin.h"
#include "web/MemoryCookieJar.h"
#include "web/PageCalls.h"
#include "web/PageRecognition.h"
#include "web/PageScripts.h"
#include "web/WebPage.h"
#include "widget/CommonServices.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

WebTab::WebTab(Settings &settings, CommonServices &common, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_common(common), m_logins(std::make_shared<LoginAttempts>()),
      m_account(std::make_shared<LoggedInAccount>())
{
    // Several loads that finish within one turn of the event loop are handled once, for the newest.
    m_finishTimer = new QTimer(this);
    m_finishTimer->setSingleShot(true);
    m_finishTimer->setInterval(0);
    connect(m_finishTimer, &QTimer::timeout, this, &WebTab::handlePendingLoad);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setRange(0, 100);
    m_progressBar->setStyleSheet(
        QStringLiteral("QProgressBar {border: 2px solid grey;border-radius: 5px;text-align: center;} "
                       "QProgressBar::chunk {background-color: #05B8CC;width: 20px;}"));

    m_buttonRow = new QHBoxLayout;
    m_layout = new QVBoxLayout(this);
    m_layout->addLayout(m_buttonRow);
    // The view goes between the two.
    m_layout->addWidget(m_progressBar);
}

void WebTab::setLoginAttempts(std::shared_ptr<LoginAttempts> attempts)
{
    if (attempts)
        m_logins = std::move(attempts);
}

void WebTab::setLoggedInAccount(std::shared_ptr<LoggedInAccount> account)
{
    if (account)
        m_account = std::move(account);
}

QString WebTab::loginName() const
{
    return m_account->name();
}

void WebTab::ensureWebView()
{
    if (m_webView)
        return;
    m_webView = new QWebEngineView(this);
    // A profile without a storage name is off the record: cookies live in memory only, one session per tab.
    m_profile = new QWebEngineProfile();
    m_page = new WebPage(m_profile);
    m_webView->setPage(m_page);

    m_cookieJar = new MemoryCookieJar(this);
    m_cookieJar->mirror(m_profile->cookieStore());

    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_loading = true;
        // A load of a document of its own: the address change asked for is reported by its end.
        m_ownSameDocumentLoad = false;
        loadStarted();
    });
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        // A 4xx or 5xx answer still brings a page of its own; the engine's error page stands for a dropped one.
        m_errorLoad = info.isErrorPage() || info.status() == QWebEngineLoadingInfo::LoadFailedStatus ||
                      (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() >= 400);
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] { m_loading = false; });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                qDebug() << "页面进程已结束" << int(status) << exitCode;
                // Queued: the page may not be loaded again from inside its own notification.
                QMetaObject::invokeMethod(this, &WebTab::renderProcessGone, Qt::QueuedConnection);
            });
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebTab::slotFinishWeb);
    connect(m_page, &QWebEnginePage::urlChanged, this, &WebTab::onUrlChanged);
    connect(m_page, &WebPage::sigLinkClicked, this, &WebTab::addressOpening);
    // Queued: the new window's page deletes itself once its callback has returned.
    connect(m_page, &WebPage::sigWindowRequested, this, &WebTab::slotOpenUrl, Qt::QueuedConnection);
    connect(m_page, &QWebEnginePage::loadProgress, this, &WebTab::slotUrlProgress);
    connect(m_page, &WebPage::sigCertificateRefused, this, &WebTab::sslErrorHandler);

    QWebEngineSettings *settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);

    m_layout->insertWidget(1, m_webView, 1);
}

QWebEngineView *WebTab::webView()
{
    ensureWebView();
    return m_webView;
}

WebPage *WebTab::webPage()
{
    ensureWebView();
    return m_page;
}

MemoryCookieJar *WebTab::cookieJar()
{
    ensureWebView();
    return m_cookieJar;
}

void WebTab::showEvent(QShowEvent *event)
{
    ensureWebView();
    QDialog::showEvent(event);
}

WebTab::~WebTab()
{
    // Views and pages go before their profile: the other order crashes at exit.
    delete m_webView;
    m_webView = nullptr;
    delete m_page;
    m_page = nullptr;
    delete m_profile;
    m_profile = nullptr;
}

void WebTab::decorateButton(QPushButton *button, const QString &imagePath)
{
    const QPixmap image(imagePath);
    button->setIcon(QIcon(image));
    button->setIconSize(image.size());
    button->setFixedSize(180, 34);
    button->setStyleSheet(QStringLiteral("QPushButton{border-radius:5px; background:rgb(110, 190, 10); color:white;}"
                                         "QPushButton:hover{background:rgb(140, 220, 35);}"));
}

void WebTab::setTipText(const QString &text)
{
    if (m_tipLabel)
        m_tipLabel->setText(text);
}

void WebTab::slotUrlProgress(int progress)
{
    if (m_tipLabel) {
        if (progress < 20)
            m_tipLabel->setText(kLoadingText);
        else if (progress == 100)
            m_tipLabel->setText(kLoadedText);
    }
    m_progressBar->setValue(progress);
}

void WebTab::slotOpenUrl(const QUrl &url)
{
    if (!WebAddress::isWebAddress(url))
        return;
    addressOpening(url);
    loadPage(url);
}

void WebTab::goBack()
{
    ensureWebView();
    m_ownSameDocumentLoad = true;
    m_webView->back();
}

bool WebTab::loadPage(const QUrl &url)
{
    if (!WebAddress::allowLoad(url))
        return false;
    ensureWebView();
    const QUrl shown = m_webView->url();
    // The same address with a fragment would only scroll the page, with no load to handle: load it again.
    if (url == shown && url.hasFragment()) {
        m_webView->reload();
        return true;
    }
    // Another fragment of the page shown is a navigation inside its document, reported only by its address change.
    m_ownSameDocumentLoad = !shown.isEmpty() && url.hasFragment() &&
                            url.adjusted(QUrl::RemoveFragment) == shown.adjusted(QUrl::RemoveFragment);
    m_webView->load(url);
    return true;
}

void WebTab::slotFinishWeb(bool ok)
{
    // The signal comes from inside the web engine's own task: the page is handled from the event loop.
    ++m_loadSerial;
    m_pendingOk = ok;
    if (m_pendingLoad)
        return;
    m_pendingLoad = true;
    m_finishTimer->start();
}

void WebTab::onUrlChanged(const QUrl &url)
{
    const QUrl previous = m_shownUrl;
    m_shownUrl = url;
    // Qt WebEngine reports no load at all for a navigation inside the document (another fragment, or a history entry
    // that pushState made). When the tab asked for it, it is a finished load of the new address, handled once, here.
    // When the page's own script changed its address (a fragment, pushState, replaceState) it is still the same
    // page: nothing is handled again.
    if (!previous.isEmpty() && url != previous && !m_loading && m_ownSameDocumentLoad) {
        m_ownSameDocumentLoad = false;
        slotFinishWeb(true);
    }
}

void WebTab::handlePendingLoad()
{
    if (!m_pendingLoad)
        return;
    m_pendingLoad = false;
    handleLoad(m_pendingOk, m_loadSerial);
}

void WebTab::handleLoad(bool ok, quint64 serial)
{
    if (!ok) {
        qDebug() << "页面加载未完成退出";
        // A load cut short by a newer one is no failure: the newer load's end decides.
        if (!m_loading)
            loadFailed();
        return;
    }
    PageCalls::toHtml(
        m_page, this, [this, serial](bool, const QString &html) { handleHtml(serial, html); },
        m_settings.timeLimitMs());
}

void WebTab::handleHtml(quint64 serial, const QString &html)
{
    // A newer load can finish before each answer below; its page is the one that counts.
    if (serial != m_loadSerial)
        return;
    if (stopsHere(html))
        return;
    // A page whose HTML did not come is no sign that the verification is over.
    const bool resumed = m_challengeShown && !html.isEmpty();
    if (resumed) {
        m_challengeShown = false;
        qDebug() << "安全验证已完成, 试用继续";
    }
    const LoadedPage page{serial, m_webView->url(), html, m_errorLoad};
    autoLogin(loginAddressText(page), page, [this, page, resumed](int) {
        if (page.serial != m_loadSerial)
            return;
        if (resumed && resumeAfterChallenge(page))
            return;
        m_handledPage = page;
        recognisePage(page);
    });
}

bool WebTab::stopsHere(const QString &html)
{
    if (!PageRecognition::isChallengePage(html, m_settings.challengeMarks()))
        return false;
    pauseForChallenge();
    return true;
}

void WebTab::pauseForChallenge()
{
    // Whatever the worker still has queued was meant for the page this one replaced.
    emit sigDropWorkerRequests();
    // An application under way is abandoned: its trial page counts as new when it shows again.
    m_answer.clear();
    setTipText(kChallengeText);
    // Told on every load of such a page: the run may have loaded it again after waiting for the user.
    verificationShown();
    if (m_challengeShown)
        return;
    m_challengeShown = true;
    qDebug() << "淘宝要求安全验证: 试用暂停, 不再点击, 验证完成后自动继续";
    // Only the user can solve it: bring the program to the front and ask the desktop for attention.
    if (!m_mainTitle.isEmpty())
        m_common.raiseWindowByTitle(m_mainTitle);
    if (m_mainWindow) {
        m_mainWindow->raise();
        QApplication::alert(m_mainWindow);
    }
}

bool WebTab::resumeAfterChallenge(const LoadedPage &page)
{
    Q_UNUSED(page)
    return false;
}

QString WebTab::loginAddressText(const LoadedPage &page)
{
    return page.address.toString();
}

void WebTab::recognisePage(const LoadedPage &page)
{
    Q_UNUSED(page)
}

bool WebTab::pageChanged(quint64 serial) const
{
    // Every load the tab handles, also one inside the document that the tab asked for, has a serial of its own; a
    // new document on its way counts from its start. The page's own script changing its address does neither.
    return serial != m_loadSerial || m_loading || m_ownSameDocumentLoad;
}

void WebTab::lookUpAnswer(const LoadedPage &page, const QString &title, int mode)
{
    m_trialPage = {page.serial, page.address, title};
    // An older page's lookup has nothing left to say: only the newest page is applied for.
    if (m_lookup) {
        qDebug() << "答案作废: 查找期间页面已改变";
        m_lookup->disconnect(this);
        m_lookup->deleteLater();
    }
    auto *lookup = new AnswerLookup(WebAnswerFetchers::standard(m_settings.timeLimitMs()), this);
    lookup->setItemPrefixes({m_settings.tmallItemPrefix(), m_settings.taobaoItemPrefix()});
    m_lookup = lookup;
    connect(lookup, &AnswerLookup::sigTipText, this, &WebTab::setTipText);
    connect(lookup, &AnswerLookup::sigScrollTop, this, [this] {
        // Not waited for: the answer's script, which follows it in the page, is.
        if (m_page)
            m_page->runJavaScript(PageScripts::scrollTo(0, 0));
    });
    connect(lookup, &AnswerLookup::finished, this,
            [this, lookup, serial = page.serial](const AnswerLookupResult &result) {
                m_lookup = nullptr;
                lookup->deleteLater();
                m_question = result.question;
                m_answer = result.answer;
                if (pageChanged(serial)) {
                    // Its answer belongs to a page no longer shown: writing it or clicking would act on another page.
                    qDebug() << "答案作废: 查找期间页面已改变";
                    m_answer.clear();
                    answerLookedUp(Lookup::PageChanged);
                    return;
                }
                answerLookedUp(result.accepted ? Lookup::Found : Lookup::NotFound);
            });
    lookup->start(page.html, mode, m_question, m_answer);
}

bool WebTab::programInFront() const
{
    return m_common.platform().programInFront(m_mainTitle, clickSettings().executable);
}

void WebTab::applyOnThisPage()
{
    const quint64 serial = m_trialPage.serial;
    const auto pageGone = [this] {
        qDebug() << "答案作废: 页面已改变, 不申请";
        // The page shown now is a new one for the tab, not the trial under application.
        m_answer.clear();
        notApplied(NotApplied::PageChanged);
    };
    if (pageChanged(serial)) {
        pageGone();
        return;
    }
    // An application is under way from now on: an earlier failure's dialog must not lie over its page.
    ApplicationRecording::closeWarnings(this);
    writeAnswer(m_answer, [this, serial, pageGone] {
        if (pageChanged(serial)) {
            pageGone();
            return;
        }
        const bool inFront = programInFront();
        setTipText(kApplyingText);
        if (!inFront) {
            qDebug() << "窗体非程序窗口 因此强制将程序切换当前窗口";
            if (!m_common.raiseWindowByTitle(m_mainTitle)) {
                qDebug() << "setTopWindow is error";
                notApplied(NotApplied::NotInFront);
                return;
            }
            if (m_mainWindow) {
                m_mainWindow->showMaximized();
                if (const QScreen *screen = QGuiApplication::primaryScreen())
                    m_mainWindow->setGeometry(screen->availableGeometry());
            }
        }
        askWorker();
    });
}

void WebTab::sslErrorHandler(const QUrl &url, const QString &description)
{
    Q_UNUSED(url)
    Q_UNUSED(description)
}

void WebTab::autoLogin(const QString &addressText, const LoadedPage &page, std::function<void(int pressed)> done)
{
    if (m_settings.autoLogin() != 1 || addressText != m_settings.loginPage() ||
        !WebAddress::isLoginPage(page.address, QUrl(m_settings.loginPage()))) {
        done(0);
        return;
    }
    // The same limit for both tabs, whether a run is on or not: a refused password is never tried again by itself,
    // and an ended session cannot make the program press the button as fast as the site answers.
    LoginAttempts &logins = *m_logins;
    logins.setPerHour(m_settings.randomLoginsPerHour());
    const QString account = m_settings.loginUser() + QChar(u'\n') + m_settings.loginPassword();
    if (logins.takeAnswer() && PageRecognition::isLoginRefused(page.html, m_settings.loginErrorMarks())) {
        logins.refuse(account);
        qDebug() << "自动登录: 网站拒绝了保存的账户或密码, 不再自动登录, 请用户登录或在功能设置中修改密码";
    }
    const auto blocked = [this, &logins, &done](LoginBlock reason) {
        loginBlocked(reason, logins.firstBlock(int(reason)));
        done(0);
    };
    if (m_settings.loginUser().isEmpty() || m_settings.loginPassword().isEmpty())
        return blocked(LoginBlock::NoPassword);
    if (logins.isRefused(account))
        return blocked(LoginBlock::Refused);
    if (!logins.allowed())
        return blocked(LoginBlock::HourlyLimit);
    // The limit is shared with the other tab: the logins object lives as long as either.
    AutoLogin::autoLogin(m_settings, addressText, m_page, [logins = m_logins, done = std::move(done)](int pressed) {
        if (pressed > 0)
            logins->pressed();
        done(pressed);
    });
}

void WebTab::captureLoginName()
{
    // Once per run: a later login cookie does not replace the name.
    if (m_account->take(PageRecognition::loginName(*m_cookieJar, m_webView->url())))
        qDebug() << "登录名:" << m_account->name();
}

void WebTab::writeAnswer(const QString &answer, std::function<void()> done)
{
    AnswerEntry::writeAnswer(m_page, answer, this, std::move(done), m_settings.timeLimitMs());
}
