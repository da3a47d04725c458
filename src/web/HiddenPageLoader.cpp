#include "web/HiddenPageLoader.h"

#include "core/WebAddress.h"
#include "web/CWebPage.h"
#include "web/WebWait.h"

#include <QDebug>
#include <QUrl>
#include <QWebEngineProfile>

#include <memory>

QString HiddenPageLoader::loadPageHtml(const QString &address, int limitMs, bool *loaded)
{
    if (loaded)
        *loaded = false;
    const QUrl url(address);
    if (!WebAddress::allowLoad(url))
        return {};

    // The page goes before its profile: the other order crashes.
    auto profile = std::make_unique<QWebEngineProfile>();
    auto page = std::make_unique<CWebPage>(profile.get());
    // Links a script clicks stay unfollowed: this page only reads what its address shows.
    const bool ok = WebWait::load(page.get(), url, limitMs);
    QString html;
    bool serialised = false;
    if (ok || page->url().isValid())
        html = WebWait::toHtml(page.get(), &serialised, limitMs);
    if (loaded)
        *loaded = ok && serialised;
    if (!ok)
        qDebug() << "hidden page not loaded" << url.host();
    page.reset();
    profile.reset();
    return html;
}
