#include "SimCountdown.h"

#include "SimPages.h"

bool SimCountdown::isPagePath(const QString &path)
{
    return path == u"/" || path == u"/list.htm" || path == u"/item.htm" || path == u"/shop.htm" ||
           path == SimPages::loginPath || path == SimPages::accountPath;
}

bool SimCountdown::fromQuery(const QUrlQuery &query, SimCountdown *countdown, QString *error)
{
    bool ok = true;
    const int after =
        query.hasQueryItem(QStringLiteral("after")) ? query.queryItemValue(QStringLiteral("after")).toInt(&ok) : 1;
    if (!ok || after < 1) {
        *error = QStringLiteral("after must be a whole number from 1");
        return false;
    }
    const QString path = query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
    if (!path.isEmpty() && !isPagePath(path)) {
        *error = QStringLiteral("path is not a page of the centre");
        return false;
    }
    *countdown = {after, after, path};
    return true;
}
