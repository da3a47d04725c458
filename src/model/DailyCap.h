#pragma once

#include "core/LocalClock.h"

#include <QDate>

// The random trial's daily cap (zhi/daylimit): whether today's stored success count has reached it.
class DailyCap
{
public:
    enum class Result
    {
        Below,
        Reached,
        // The stored count could not be read (a database error): the run waits as if the cap were reached.
        Unreadable
    };

    // A limit of 0 or less is no cap.
    static bool reached(int successesToday, int limit);
    // The result database's count for the day against the setting. With no cap the count is not read.
    static Result checkToday(int limit, const QDate &today = LocalClock::today());
    // Reached or unreadable: either way the run may not go on.
    static bool reachedToday(int limit, const QDate &today = LocalClock::today());
};
