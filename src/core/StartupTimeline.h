#pragma once

#include "core/EventLines.h"

#include <QDebug>
#include <QElapsedTimer>

// Marks in the diagnostic log how far the start has come and when, so that the start-up time can be split up.
class StartupTimeline
{
public:
    // Starts the clock; the marks count from here.
    static void start() { clock().start(); }

    // Logs "startup <ms> ms: <what>"; nothing before start().
    static void mark(const char *what)
    {
        if (clock().isValid())
            qCDebug(lcEvents).noquote()
                << QString::fromUtf8(EventLine::StartupStep).arg(clock().elapsed()).arg(QLatin1String(what));
    }

private:
    static QElapsedTimer &clock()
    {
        static QElapsedTimer timer;
        return timer;
    }
};
