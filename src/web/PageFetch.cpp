#include "web/PageFetch.h"

#include "core/LocalWait.h"
#include "core/WebAddress.h"
#include "text/PageDecoder.h"
#include "web/WebWait.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

QString PageFetch::fetchPage(const QString &address, int limitMs)
{
    // The network manager would also read local files and resources.
    const QUrl url(address);
    if (!WebAddress::allowLoad(url))
        return {};
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    // The body is taken as it arrives, so that an endless one is cut off instead of filling the memory.
    QByteArray body;
    bool tooLarge = false;
    const auto take = [&] {
        body += reply->read(kMaxPageBytes + 1 - body.size());
        if (body.size() > kMaxPageBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    const int limit = limitMs > 0 ? limitMs : WebWait::defaultLimitMs();
    if (LocalWait::forSignal(reply, &QNetworkReply::finished, limit) != LocalWait::Result::Signalled) {
        qDebug() << "fetchPage time limit reached" << url.host();
        reply->abort();
        reply->deleteLater();
        return {};
    }
    if (!tooLarge)
        take();
    if (tooLarge) {
        qDebug() << "fetchPage page too large" << url.host();
        reply->deleteLater();
        return {};
    }
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    reply->deleteLater();
    return PageDecoder::decode(body, contentType);
}
