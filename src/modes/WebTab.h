#pragma once

#include "automation/MouseSettings.h"
#include "web/PageRecognition.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class CommonServices;
class Settings;
class AnswerLookup;
class WebPage;
class LoggedInAccount;
class LoginAttempts;
class MemoryCookieJar;
class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;
class QWebEngineProfile;
class QWebEngineView;

// The page host both web tabs share, and the one trial-page pipeline they run on it: a finished load becomes at
// most one recognition of that page's HTML (the newest load wins), and "apply on this page" is one operation.
class WebTab : public QDialog
{
    Q_OBJECT

public:
    // A finished load as the tab recognises it.
    struct LoadedPage
    {
        quint64 serial = 0;
        QUrl address;
        QString html;
        bool errorPage = false; // an HTTP error status or the engine's own error page
    };
    // The trial page whose answer was looked up.
    struct TrialPage
    {
        quint64 serial = 0;
        QUrl address;
        QString title;
    };
    enum class Lookup
    {
        Found,
        NotFound,
        PageChanged // the page was replaced during the lookup: its result is dropped
    };
    // Why "apply on this page" did not ask the worker.
    enum class NotApplied
    {
        PageChanged, // the page changed since the lookup: nothing was applied, its own load handles the new page
        NotInFront   // the window could not be brought to the front: the application failed
    };

    WebTab(Settings &settings, CommonServices &common, QWidget *parent = nullptr);
    ~WebTab() override;

    // Handed over by the main window right after constructing the tab; either label may stay null.
    void setTipLabel(QLabel *label) { m_tipLabel = label; }
    void setCountLabel(QLabel *label) { m_countLabel = label; }
    void setMainWindowTitle(const QString &title) { m_mainTitle = title; }
    void setMainWindow(QWidget *window) { m_mainWindow = window; }
    // The program's one login limit, shared by both tabs; a tab alone (tests) keeps one of its own.
    void setLoginAttempts(std::shared_ptr<LoginAttempts> attempts);
    LoginAttempts &loginAttempts() const { return *m_logins; }
    std::shared_ptr<LoginAttempts> sharedLoginAttempts() const { return m_logins; }
    // The account logged in with, shared by both tabs like the login limit; empty until a tab has seen it.
    void setLoggedInAccount(std::shared_ptr<LoggedInAccount> account);
    std::shared_ptr<LoggedInAccount> sharedLoggedInAccount() const { return m_account; }
    QString loginName() const;

    // The view, its page and their cookies are made on first use, when the tab is first shown, or when the main
    // window asks for them once its first page has loaded: a hidden tab costs the start-up nothing.
    void ensureWebView();
    QWebEngineView *webView();
    WebPage *webPage();
    MemoryCookieJar *cookieJar();
    QProgressBar *progressBar() const { return m_progressBar; }
    QString answer() const { return m_answer; }
    TrialPage trialPage() const { return m_trialPage; }

    // Gives the button its image, the fixed size 180 x 34 and the tabs' green style.
    static void decorateButton(QPushButton *button, const QString &imagePath);

    static inline const QString kLoadingText = QStringLiteral("<font size=5>网页正在加载中...</font>");
    static inline const QString kLoadedText = QStringLiteral("<font size=5>网页加载完成</font>");
    static inline const QString kApplyingText = QStringLiteral("<font size=5>正在试用途中...</font>");
    static inline const QString kChallengeText =
        QStringLiteral("<font color=white size=5>淘宝要求先完成安全验证,请在页面中完成验证,完成后试用自动继续</font>");

signals:
    // The worker's queued requests are to be dropped before they click (connected directly: it must not queue).
    void sigDropWorkerRequests();
    // A handled load's page was recognised as this kind.
    void pageRecognised(PageRecognition::PageKind kind);
    // A finished application was counted: whether it succeeded, and the tab's counts after it.
    void applicationCounted(bool succeeded, int successes, int failures);

public slots:
    void slotUrlProgress(int progress);
    // Loads a web address into the view (windows the page asks for arrive here); other schemes are refused.
    void slotOpenUrl(const QUrl &url);

protected slots:
    // A finished load of the view, also a navigation that changed only the address's fragment. The page is
    // recognised from the event loop, outside the engine's callbacks; of several loads that finish meanwhile, the
    // newest.
    virtual void slotFinishWeb(bool ok);
    // A load refused because its certificate did not verify; the load then finishes unsuccessfully.
    virtual void sslErrorHandler(const QUrl &url, const QString &description);

protected:
    // The main window's settings; they outlive the tab.
    Settings &settings() const { return m_settings; }
    // The main window's desktop services; they outlive the tab.
    CommonServices &common() const { return m_common; }
    // What the mouse-action worker needs for a request, taken from the settings as they are now.
    MouseSettings clickSettings() const { return MouseSettings::from(m_settings); }
    void showEvent(QShowEvent *event) override;
    // The row above the view where a tab puts its buttons.
    QHBoxLayout *buttonRow() const { return m_buttonRow; }
    void setTipText(const QString &text);

    // A clicked link or an opened address on its way into the view (the random tab logs it).
    virtual void addressOpening(const QUrl &url) { Q_UNUSED(url) }
    // The view's page started a load, a load failed (also one stopped), a verification page was first shown, the
    // page's render process died. The random tab's run listens to them.
    virtual void loadStarted() {}
    virtual void loadFailed() {}
    virtual void verificationShown() {}
    virtual void renderProcessGone() {}
    // Why automatic login did not press on the login page: only the user can log in now.
    enum class LoginBlock
    {
        NoPassword,  // no account name or no usable saved password
        HourlyLimit, // the presses of the last hour reached the limit
        Refused      // the site answered the saved password with its error text
    };
    // firstTime: the first block for this reason since the last press or login.
    virtual void loginBlocked(LoginBlock reason, bool firstTime)
    {
        Q_UNUSED(reason)
        Q_UNUSED(firstTime)
    }

    // Loads the address so that its handling follows, also when only the fragment differs from the page shown.
    // False, with nothing loaded, when it is not an http or https address.
    bool loadPage(const QUrl &url);
    // One page back in the view's history, handled as a load also when it stays in the same document.
    void goBack();

    // The tab's part of a finished load: the address text its automatic login compares, and what it does with the
    // page. Called once per handled load, newest load only, outside the engine's callbacks.
    virtual QString loginAddressText(const LoadedPage &page);
    virtual void recognisePage(const LoadedPage &page);
    // The page of the newest handled load.
    const LoadedPage &handledPage() const { return m_handledPage; }

    // Starts the lookup of the trial page's answer, remembering the page as m_trialPage; a lookup still running for
    // an older page is dropped. Its end sets m_question and m_answer and calls answerLookedUp. mode 0: the manual
    // tab's tips, 1: the random tab's.
    void lookUpAnswer(const LoadedPage &page, const QString &title, int mode);
    virtual void answerLookedUp(Lookup result) { Q_UNUSED(result) }
    // Apply on the looked-up page: write the answer, make sure the program is in front (raise it when not) and ask
    // the worker. When the worker is not asked, notApplied says why ("setTopWindow is error" when the window could
    // not be brought to the front: the tab goes on as after the worker's failure result).
    void applyOnThisPage();
    virtual void notApplied(NotApplied why) { Q_UNUSED(why) }
    // The worker's apply sequence for this tab (its applyRequested).
    virtual void askWorker() {}
    // A verification page is shown: from its first load until a page that is none has loaded.
    bool challengeShown() const { return m_challengeShown; }
    // The first page after a verification page; true when the tab has taken care of it (it is not recognised).
    virtual bool resumeAfterChallenge(const LoadedPage &page);
    // The page shown is no longer the one loaded with this serial, or another is on its way (a change of address
    // within the same document, by the page's own script, is the same page).
    bool pageChanged(quint64 serial) const;

    // The automatic login with the given address text, within the program's login limit. done gets the number of
    // login buttons pressed (at once when none is pressed; nothing comes when the page goes meanwhile).
    void autoLogin(const QString &addressText, const LoadedPage &page, std::function<void(int pressed)> done);
    // Takes the login name from this tab's cookies for the view's address, once per run.
    void captureLoginName();
    // Writes the answer into the trial page's answer input; done once its script has run (or its time limit passed).
    void writeAnswer(const QString &answer, std::function<void()> done);

    QPointer<QLabel> m_tipLabel;
    QPointer<QLabel> m_countLabel;
    QString m_mainTitle;
    QPointer<QWidget> m_mainWindow;

    QString m_question;
    QString m_answer;
    TrialPage m_trialPage;

private:
    Settings &m_settings;
    CommonServices &m_common;

    void handlePendingLoad();
    void handleLoad(bool ok, quint64 serial);
    void handleHtml(quint64 serial, const QString &html);
    void onUrlChanged(const QUrl &url);
    // The one place where a page the tabs do not expect stops everything: no grid step, no lookup, no click.
    bool stopsHere(const QString &html);
    // A verification page: nothing is clicked until the user has solved it; the program asks for attention.
    void pauseForChallenge();
    // The program's own window is in front: its title and its executable.
    bool programInFront() const;

    QWebEngineProfile *m_profile = nullptr;
    WebPage *m_page = nullptr;
    QWebEngineView *m_webView = nullptr;
    MemoryCookieJar *m_cookieJar = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    QVBoxLayout *m_layout = nullptr;

    // Counts finished loads: a step of the handling whose answer came after a newer load finished drops its stale
    // page, and a lookup's or an application's page is told from a newer one.
    quint64 m_loadSerial = 0;
    bool m_pendingLoad = false;
    bool m_pendingOk = false;
    LoadedPage m_handledPage;
    QPointer<AnswerLookup> m_lookup;
    bool m_challengeShown = false;
    // Between loadStarted and loadFinished; a fragment change outside a load is a navigation inside the page.
    bool m_loading = false;
    // The tab itself asked for an address in the same document (a list page of another category or page): its
    // address change is a new page to handle. The page's own script changing the address is not.
    bool m_ownSameDocumentLoad = false;
    // The load that finished last ended on an HTTP error status or the engine's error page.
    bool m_errorLoad = false;
    QUrl m_shownUrl;
    QTimer *m_finishTimer = nullptr;
    std::shared_ptr<LoginAttempts> m_logins;
    std::shared_ptr<LoggedInAccount> m_account;
};
