#pragma once

#include <QPointer>
#include <QWebEnginePage>

class QWebEngineCertificateError;

// Our one web page: owns all page policy. Clicked links and new windows are handed to the tab (which loads
// them into the same view), certificate errors are always refused.
class CWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit CWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

signals:
    // A link the user or a script clicked, also one that asked for a new window.
    void sigLinkClicked(const QUrl &url);
    // A load stopped because the server's certificate did not verify.
    void sigCertificateRefused(const QUrl &url, const QString &description);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    void refuseCertificate(const QWebEngineCertificateError &error);

    // Set on the short-lived page that catches a new window's first address for its opener.
    QPointer<CWebPage> m_opener;
};
