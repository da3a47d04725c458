#include "web/HiddenPageLoader.h"

#include "core/WebAddress.h"
#include "web/CWebPage.h"
#include "web/HiddenPages.h"
#include "web/WebWait.h"

#include <QDebug>
#include <QUrl>

QString HiddenPageLoader::loadPageHtml(const QString &address, int limitMs, bool *loaded)
{
    if (loaded)
        *loaded = false;
    const QUrl url(address);
    if (!WebAddress::allowLoad(url))
        return {};
    // Links a script clicks stay unfollowed: this page only reads what its address shows.
    const std::unique_ptr<HiddenPage> hidden = HiddenPages::take();
    if (!hidden)
        return {}; // the application is going
    CWebPage *page = hidden->page();
    const bool ok = WebWait::load(page, url, limitMs);
    QString html;
    bool serialised = false;
    if (ok || page->url().isValid())
        html = WebWait::toHtml(page, &serialised, limitMs);
    if (loaded)
        *loaded = ok && serialised;
    if (!ok)
        qDebug() << "hidden page not loaded" << url.host();
    return html;
}
