#include "web/WebPage.h"

#include "core/WebAddress.h"
#include "text/ConsoleLine.h"

#include <QDebug>
#include <QSet>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

namespace {

int g_unusedWindowMs = WebPage::kUnusedWindowMs;

// Only the scheme: an address a page made up may carry anything.
void logRefused(const QUrl &url)
{
    qDebug().noquote() << QStringLiteral("address refused, scheme:") << ConsoleLine::filter(url.scheme());
}

QString featureName(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Notifications:
        return QStringLiteral("notifications");
    case QWebEnginePage::Geolocation:
        return QStringLiteral("geolocation");
    case QWebEnginePage::MediaAudioCapture:
        return QStringLiteral("microphone");
    case QWebEnginePage::MediaVideoCapture:
        return QStringLiteral("camera");
    case QWebEnginePage::MediaAudioVideoCapture:
        return QStringLiteral("camera and microphone");
    case QWebEnginePage::MouseLock:
        return QStringLiteral("pointer lock");
    case QWebEnginePage::DesktopVideoCapture:
        return QStringLiteral("screen capture");
    case QWebEnginePage::DesktopAudioVideoCapture:
        return QStringLiteral("screen and audio capture");
    }
    return QStringLiteral("feature %1").arg(int(feature));
}

// One line per kind and origin for the whole run, so a page that asks again and again cannot fill the log; the
// origin only (scheme, host, port), never a path or page text.
void logDenied(const QString &kind, const QUrl &origin)
{
    static QSet<QString> logged;
    constexpr qsizetype kMostLogged = 1000;
    QString where = origin.scheme() + QLatin1String("://") + origin.host();
    if (origin.port() >= 0)
        where += QLatin1Char(':') + QString::number(origin.port());
    const QString line = kind + QLatin1Char(' ') + ConsoleLine::filter(where);
    if (logged.contains(line) || logged.size() >= kMostLogged)
        return;
    logged.insert(line);
    qDebug().noquote() << QStringLiteral("permission denied:") << line;
}

} // namespace

WebPage::WebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    // Pages never reach local files or schemes the engine does not know.
    QWebEngineSettings *page = settings();
    page->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    page->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    page->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    // Nothing a page may ask the user for is ever granted: the program runs unattended and needs none of it.
    page->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    page->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    page->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    page->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);

    connect(this, &QWebEnginePage::certificateError, this, &WebPage::refuseCertificate);
    // Each request is answered at once: one left open keeps the page's script waiting for ever.
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &WebPage::denyFeature);
    connect(this, &QWebEnginePage::quotaRequested, this, [](QWebEngineQuotaRequest request) {
        request.reject();
        logDenied(QStringLiteral("storage quota"), request.origin());
    });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) {
                request.reject();
                logDenied(QStringLiteral("protocol handler"), request.origin());
            });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this, [](QWebEngineFileSystemAccessRequest request) {
        request.reject();
        logDenied(QStringLiteral("file system access"), request.origin());
    });
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
            [this](RenderProcessTerminationStatus status, int exitCode) {
                qDebug() << "render process ended" << int(status) << exitCode << url().host();
            });
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                       const QString &sourceID)
{
    Q_UNUSED(level)
    Q_UNUSED(lineNumber)
    Q_UNUSED(sourceID)
    const QString line = ConsoleLine::filter(message);
    if (!line.isEmpty())
        qDebug().noquote() << QStringLiteral("page console:") << line;
}

void WebPage::refuseCertificate(const QWebEngineCertificateError &error)
{
    // Verification stays in force: the load fails and the tab's load-finished handler sees false.
    QWebEngineCertificateError refused = error;
    refused.rejectCertificate();
    qDebug() << "certificate refused" << error.url().host() << error.description();
    emit sigCertificateRefused(error.url(), error.description());
}

void WebPage::denyFeature(const QUrl &origin, Feature feature)
{
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
    logDenied(featureName(feature), origin);
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // The program's own loads are typed; everything a page asks for must be a web address.
    const bool allowed = type == NavigationTypeTyped || WebAddress::isWebAddress(url);
    if (m_opener) {
        // A new window's first navigation: its address goes to the opener's view, the window itself never shows.
        if (WebAddress::isWebAddress(url))
            emit m_opener->sigWindowRequested(url);
        else
            logRefused(url);
        m_opener = nullptr;
        deleteLater();
        return false;
    }
    if (!allowed) {
        logRefused(url);
        return false;
    }
    // Followed here rather than refused and loaded again: a load started while the engine cancels the link's own
    // navigation can lose its end, and the tab would wait for a page that never comes.
    if (type == NavigationTypeLinkClicked && isMainFrame)
        emit sigLinkClicked(url);
    return true;
}

void WebPage::setUnusedWindowLimit(int ms)
{
    g_unusedWindowMs = ms > 0 ? ms : kUnusedWindowMs;
}

QWebEnginePage *WebPage::createWindow(WebWindowType type)
{
    Q_UNUSED(type)
    auto *catcher = new WebPage(profile(), this);
    catcher->m_opener = this;
    // A window.open() without an address never navigates: without this it would live as long as the tab.
    QTimer::singleShot(g_unusedWindowMs, catcher, [catcher] {
        if (!catcher->m_opener)
            return;
        qDebug() << "window opened by the page without an address, closed";
        catcher->m_opener = nullptr;
        catcher->deleteLater();
    });
    return catcher;
}
