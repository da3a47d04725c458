#pragma once

#include <QDate>

// The random trial's daily cap (zhi/daylimit): whether today's stored success count has reached it.
class DailyCap
{
public:
    // A limit of 0 or less is no cap.
    static bool reached(int successesToday, int limit);
    // The result database's count for the day against the setting.
    static bool reachedToday(const QDate &today = QDate::currentDate());
};
