#pragma once

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QUrl>

class CWebPage;
class MyCookieJar;
class QHBoxLayout;

class QProgressBar;
class QPushButton;
class QWebEngineProfile;
class QWebEngineView;

// The page host both web tabs share: a web view on a private in-memory profile, links kept inside the view,
// load progress in a bar and the tool bar's tip label, and the page operations the tabs build on.
class CTabPage : public QDialog
{
    Q_OBJECT

public:
    explicit CTabPage(QWidget *parent = nullptr);
    ~CTabPage() override;

    // Handed over by the main window right after constructing the tab; either label may stay null.
    void setTipLabel(QLabel *label) { m_tipLabel = label; }
    void setCountLabel(QLabel *label) { m_countLabel = label; }
    void setMainWindowTitle(const QString &title) { m_mainTitle = title; }
    void setMainWindow(QWidget *window) { m_mainWindow = window; }

    QWebEngineView *webView() const { return m_webView; }
    CWebPage *webPage() const { return m_page; }
    MyCookieJar *cookieJar() const { return m_cookieJar; }
    QProgressBar *progressBar() const { return m_progressBar; }

    // Gives the button its image, the fixed size 180 x 34 and the tabs' green style.
    static void decorateButton(QPushButton *button, const QString &imagePath);

    static inline const QString kLoadingText = QStringLiteral("<font size=5>网页正在加载中...</font>");
    static inline const QString kLoadedText = QStringLiteral("<font size=5>网页加载完成</font>");

public slots:
    void slotUrlProgress(int progress);
    virtual void slotOpenUrl(const QUrl &url);

protected slots:
    // A finished load of the view; the trial tabs recognise the page here.
    virtual void slotFinishWeb(bool ok);
    // A load refused because its certificate did not verify; the load then finishes unsuccessfully.
    virtual void sslErrorHandler(const QUrl &url, const QString &description);

protected:
    // The row above the view where a tab puts its buttons.
    QHBoxLayout *buttonRow() const { return m_buttonRow; }
    void setTipText(const QString &text);

    // The current page's DOM as HTML (waits within the settings' time limit; empty when it does not come).
    QString pageHtml();
    // The automatic login with the given address text; tabs call it on every finished load, before recognition.
    // The number of login buttons pressed.
    int autoLogin(const QString &addressText);
    // Takes the login name from this tab's cookies for the view's address, once per run.
    void captureLoginName();
    // The answer lookup on this tab's page; tips go to the tip label, success scrolls the page to the top.
    bool findAnswer(const QString &pageHtml, QString &question, QString &answer, int mode);
    // Writes the answer into the trial page's answer input.
    void writeAnswer(const QString &answer);

    QPointer<QLabel> m_tipLabel;
    QPointer<QLabel> m_countLabel;
    QString m_mainTitle;
    QPointer<QWidget> m_mainWindow;

private:
    QWebEngineProfile *m_profile = nullptr;
    CWebPage *m_page = nullptr;
    QWebEngineView *m_webView = nullptr;
    MyCookieJar *m_cookieJar = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
};
