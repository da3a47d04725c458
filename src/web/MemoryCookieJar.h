#pragma once

#include <QNetworkCookieJar>

class QWebEngineCookieStore;

// A tab's in-memory cookies: mirrors the cookie store of the tab's off-the-record web profile, so the
// program can ask it for the cookies of an address.
class MemoryCookieJar : public QNetworkCookieJar
{
    Q_OBJECT

public:
    explicit MemoryCookieJar(QObject *parent = nullptr);

    // Follows every cookie the store adds or removes from now on, and the ones it already holds.
    void mirror(QWebEngineCookieStore *store);
};
