#include "web/MyCookieJar.h"

#include <QNetworkCookie>
#include <QWebEngineCookieStore>

MyCookieJar::MyCookieJar(QObject *parent) : QNetworkCookieJar(parent) {}

void MyCookieJar::mirror(QWebEngineCookieStore *store)
{
    connect(store, &QWebEngineCookieStore::cookieAdded, this,
            [this](const QNetworkCookie &cookie) { insertCookie(cookie); });
    connect(store, &QWebEngineCookieStore::cookieRemoved, this,
            [this](const QNetworkCookie &cookie) { deleteCookie(cookie); });
    store->loadAllCookies();
}
