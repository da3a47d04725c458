#include "core/WebAddress.h"

#include <QDebug>
#include <QHostAddress>
#include <QString>
#include <QUrl>

namespace {

QString pathOf(const QUrl &address)
{
    const QString path = address.path(QUrl::FullyEncoded);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

int portOf(const QUrl &address)
{
    return address.port(address.scheme() == u"https" ? 443 : 80);
}

} // namespace

bool WebAddress::isWebAddress(const QUrl &address)
{
    const QString scheme = address.scheme();
    return address.isValid() && (scheme == u"http" || scheme == u"https") && !address.host().isEmpty();
}

bool WebAddress::allowLoad(const QUrl &address)
{
    if (isWebAddress(address))
        return true;
    // Percent-encoded, so that the line holds no line breaks; cut short, and never with a password in it.
    constexpr int kLogLength = 160;
    qDebug().noquote() << QStringLiteral("address not loaded, not http or https:")
                       << address.toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded).left(kLogLength);
    return false;
}

bool WebAddress::isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool WebAddress::isLoginPage(const QUrl &page, const QUrl &login)
{
    if (!isWebAddress(page) || !isWebAddress(login))
        return false;
    if (page.scheme() != login.scheme() || page.host().compare(login.host(), Qt::CaseInsensitive) != 0 ||
        portOf(page) != portOf(login) || pathOf(page) != pathOf(login))
        return false;
    // A password never travels in clear, except to a server on this machine.
    return page.scheme() == u"https" || isLoopbackHost(page.host());
}
