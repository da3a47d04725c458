#pragma once

#include <QPointer>
#include <QWebEnginePage>

class QWebEngineCertificateError;

// Our one web page: owns all page policy. Clicked links load in the same view, new windows are handed to the
// tab (which loads them there too) and closed after a few seconds when they never get an address, only http and
// https addresses are followed, certificate errors are always refused, every permission a page asks for is denied,
// and console messages reach the log as one short line.
class WebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit WebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // How long a window the page opened may wait for its first address before it is closed.
    static constexpr int kUnusedWindowMs = 5000;
    // Tests shorten the wait; 0 or less restores kUnusedWindowMs.
    static void setUnusedWindowLimit(int ms);

signals:
    // A link the user or a script clicked in the main frame; the view follows it itself (http or https only).
    void sigLinkClicked(const QUrl &url);
    // The address of a window the page asked for, to be loaded into this view instead (http or https only).
    void sigWindowRequested(const QUrl &url);
    // A load stopped because the server's certificate did not verify.
    void sigCertificateRefused(const QUrl &url, const QString &description);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    void refuseCertificate(const QWebEngineCertificateError &error);
    void denyFeature(const QUrl &origin, Feature feature);

    // Set on the short-lived page that catches a new window's first address for its opener.
    QPointer<WebPage> m_opener;
};
