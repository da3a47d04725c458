#include "model/DailyCap.h"

#include "core/CConfig.h"
#include "persistence/CResultDatabase.h"

bool DailyCap::reached(int successesToday, int limit)
{
    return limit > 0 && successesToday >= limit;
}

bool DailyCap::reachedToday(const QDate &today)
{
    return reached(CResultDatabase::dailySuccess(today), CConfig::ms_zhiDayLimit);
}
