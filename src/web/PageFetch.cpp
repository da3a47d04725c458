#include "web/PageFetch.h"

#include "core/WebAddress.h"
#include "text/PageDecoder.h"
#include "web/PageCalls.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

void PageFetch::fetch(const QString &address, QObject *context, Done done, int limitMs)
{
    // The network manager would also read local files and resources.
    const QUrl url(address);
    if (!WebAddress::allowLoad(url)) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done({}); });
        return;
    }
    // A fresh manager for each fetch: no cookies. It goes with its reply, or with the context.
    auto *manager = new QNetworkAccessManager(context);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = manager->get(request);

    struct State
    {
        QByteArray body;
        bool tooLarge = false;
        bool ended = false;
        Done done;
    };
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    const auto end = [state, manager](const QString &page) {
        if (state->ended)
            return;
        state->ended = true;
        manager->deleteLater();
        state->done(page);
    };
    // The body is taken as it arrives, so that an endless one is cut off instead of filling the memory.
    const auto take = [state, reply] {
        state->body += reply->read(kMaxPageBytes + 1 - state->body.size());
        if (state->body.size() > kMaxPageBytes && !state->tooLarge) {
            state->tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, manager, take);
    QObject::connect(reply, &QNetworkReply::finished, manager, [state, reply, take, end, url] {
        if (state->ended)
            return;
        if (!state->tooLarge)
            take();
        if (state->tooLarge) {
            qDebug() << "fetchPage page too large" << url.host();
            end({});
            return;
        }
        end(PageDecoder::decode(state->body, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()));
    });
    auto *timer = new QTimer(manager);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, manager, [state, reply, manager, url] {
        if (state->ended)
            return;
        qDebug() << "fetchPage time limit reached" << url.host();
        // Ended before the abort, whose finished signal then finds nothing to do.
        state->ended = true;
        reply->abort();
        manager->deleteLater();
        state->done({});
    });
    timer->start(limitMs > 0 ? limitMs : PageCalls::kFallbackLimitMs);
}
