#pragma once

class QString;
class QUrl;

// Which addresses the program lets pages load or hands to the desktop, and which page counts as the login page.
class WebAddress
{
public:
    // http or https with a host: the only addresses pages may make the program load or open.
    static bool isWebAddress(const QUrl &address);
    // isWebAddress, with one short log line naming the address when it is not. Every address the program loads
    // from its settings, its database or the sync list passes here first.
    static bool allowLoad(const QUrl &address);
    // 127.0.0.0/8, ::1 or "localhost": local test servers, where plain http is allowed.
    static bool isLoopbackHost(const QString &host);
    // The page has the login address's scheme, host, port and path, and comes over https or from a loopback host.
    static bool isLoginPage(const QUrl &page, const QUrl &login);
};
