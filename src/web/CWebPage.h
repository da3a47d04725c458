#pragma once

#include <QPointer>
#include <QWebEnginePage>

class QWebEngineCertificateError;

// Our one web page: owns all page policy. Clicked links and new windows are handed to the tab (which loads
// them into the same view), only http and https addresses are followed, certificate errors are always refused,
// and console messages reach the log as one short line.
class CWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit CWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    static constexpr int kConsoleLineLength = 160;
    // A page's console text as it may enter the log: control characters and line breaks become blanks,
    // runs of blanks one, at most kConsoleLineLength characters.
    static QString consoleLine(const QString &message);

signals:
    // A link the user or a script clicked, also one that asked for a new window (http or https only).
    void sigLinkClicked(const QUrl &url);
    // A load stopped because the server's certificate did not verify.
    void sigCertificateRefused(const QUrl &url, const QString &description);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    void refuseCertificate(const QWebEngineCertificateError &error);

    // Set on the short-lived page that catches a new window's first address for its opener.
    QPointer<CWebPage> m_opener;
};
