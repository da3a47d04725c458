#pragma once

#include "core/LocalClock.h"

#include <QDate>
#include <QString>

// Successful applications of the random automatic trial since the program started.
extern int randomSuccessCount;

// The random trial's daily cap (zhi/daylimit): whether today's stored success count has reached it.
class DailyCap
{
public:
    enum class Result
    {
        Below,
        Reached,
        // The stored count could not be read (a database error): the run stops as if the cap were reached.
        Unreadable
    };

    // What the user is told when the run stops because the count could not be read.
    static inline const QString kDayCountUnreadableText = QStringLiteral(
        "<font color=red size=5>无法读取今天的申请成功数(数据库出错),为免超出每日上限,自动试用已结束</font>");

    // A limit of 0 or less is no cap.
    static bool reached(int successesToday, int limit);
    // The result database's count for the day against the setting. With no cap the count is not read.
    static Result checkToday(const QDate &today = LocalClock::today());
    // Reached or unreadable: either way the run may not go on.
    static bool reachedToday(const QDate &today = LocalClock::today());
};
