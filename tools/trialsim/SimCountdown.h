#pragma once

#include <QString>
#include <QUrlQuery>

// Counts the trial centre's page requests down to the one a test armed something for (a verification, a fault).
struct SimCountdown
{
    int after = 1;     // as armed: the after-th next counted page request is the one
    int remaining = 1; // counted page requests still to come
    QString path;      // only requests of this path count; empty: every page request

    // Page paths that can be asked for through a browser; only GET requests of these count.
    static bool isPagePath(const QString &path);

    // "after" (default 1, at least 1) and "path" (a page path) of an arming request; false with the reason.
    static bool fromQuery(const QUrlQuery &query, SimCountdown *countdown, QString *error);

    // One page request; true when it is due (this request, or an earlier one of its path that another took).
    bool count(const QString &requested)
    {
        if (!path.isEmpty() && path != requested)
            return false;
        if (remaining > 0)
            --remaining;
        return remaining == 0;
    }
};
