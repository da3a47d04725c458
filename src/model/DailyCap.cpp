#include "model/DailyCap.h"

#include "core/Settings.h"
#include "persistence/ResultDatabase.h"

bool DailyCap::reached(int successesToday, int limit)
{
    return limit > 0 && successesToday >= limit;
}

DailyCap::Result DailyCap::checkToday(int limit, const QDate &today)
{
    if (limit <= 0)
        return Result::Below;
    const std::optional<int> successes = ResultDatabase::dailySuccess(today);
    if (!successes)
        return Result::Unreadable;
    return reached(*successes, limit) ? Result::Reached : Result::Below;
}

bool DailyCap::reachedToday(int limit, const QDate &today)
{
    return checkToday(limit, today) != Result::Below;
}
