#include "web/CWebPage.h"

#include <QDebug>
#include <QWebEngineCertificateError>

CWebPage::CWebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::certificateError, this, &CWebPage::refuseCertificate);
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
            [this](RenderProcessTerminationStatus status, int exitCode) {
                qDebug() << "render process ended" << int(status) << exitCode << url().host();
            });
}

void CWebPage::refuseCertificate(const QWebEngineCertificateError &error)
{
    // Verification stays in force: the load fails and the tab's load-finished handler sees false.
    QWebEngineCertificateError refused = error;
    refused.rejectCertificate();
    qDebug() << "certificate refused" << error.url().host() << error.description();
    emit sigCertificateRefused(error.url(), error.description());
}

bool CWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (m_opener) {
        // A new window's first navigation: its address goes to the opener's view, the window itself never shows.
        emit m_opener->sigLinkClicked(url);
        m_opener = nullptr;
        deleteLater();
        return false;
    }
    if (type == NavigationTypeLinkClicked && isMainFrame) {
        emit sigLinkClicked(url);
        return false;
    }
    return true;
}

QWebEnginePage *CWebPage::createWindow(WebWindowType type)
{
    Q_UNUSED(type)
    auto *catcher = new CWebPage(profile(), this);
    catcher->m_opener = this;
    return catcher;
}
