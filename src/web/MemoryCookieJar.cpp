#include "web/MemoryCookieJar.h"

#include <QNetworkCookie>
#include <QWebEngineCookieStore>

MemoryCookieJar::MemoryCookieJar(QObject *parent) : QNetworkCookieJar(parent) {}

void MemoryCookieJar::mirror(QWebEngineCookieStore *store)
{
    connect(store, &QWebEngineCookieStore::cookieAdded, this,
            [this](const QNetworkCookie &cookie) { insertCookie(cookie); });
    connect(store, &QWebEngineCookieStore::cookieRemoved, this,
            [this](const QNetworkCookie &cookie) { deleteCookie(cookie); });
    store->loadAllCookies();
}
