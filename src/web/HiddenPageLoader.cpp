#include "web/HiddenPageLoader.h"

#include "core/WebAddress.h"
#include "web/HiddenPages.h"
#include "web/PageCalls.h"
#include "web/WebPage.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QUrl>

void HiddenPageLoader::load(const QString &address, QObject *context, Done done, int limitMs)
{
    const QUrl url(address);
    if (!WebAddress::allowLoad(url)) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done({}, false); });
        return;
    }
    // Links a script clicks stay unfollowed: this page only reads what its address shows.
    HiddenPages::take(context, [url, limitMs, done = std::move(done), context](HiddenPage *hidden) {
        if (!hidden) {
            // The application is going.
            QTimer::singleShot(0, context, [done] { done({}, false); });
            return;
        }
        WebPage *page = hidden->page();
        PageCalls::load(
            page, url, hidden,
            [hidden, page, url, limitMs, done](bool ok) {
                if (!ok)
                    qDebug() << "hidden page not loaded" << url.host();
                if (!ok && !page->url().isValid()) {
                    hidden->deleteLater();
                    done({}, false);
                    return;
                }
                PageCalls::toHtml(
                    page, hidden,
                    [hidden, ok, done](bool serialised, const QString &html) {
                        hidden->deleteLater();
                        done(html, ok && serialised);
                    },
                    limitMs);
            },
            limitMs);
    });
}
