#include "model/DailyCap.h"

#include "core/CConfig.h"
#include "persistence/CResultDatabase.h"

int randomSuccessCount = 0;

bool DailyCap::reached(int successesToday, int limit)
{
    return limit > 0 && successesToday >= limit;
}

DailyCap::Result DailyCap::checkToday(const QDate &today)
{
    const int limit = CConfig::ms_zhiDayLimit;
    if (limit <= 0)
        return Result::Below;
    const std::optional<int> successes = CResultDatabase::dailySuccess(today);
    if (!successes)
        return Result::Unreadable;
    return reached(*successes, limit) ? Result::Reached : Result::Below;
}

bool DailyCap::reachedToday(const QDate &today)
{
    return checkToday(today) != Result::Below;
}
