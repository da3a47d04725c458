#pragma once

#include <QDate>
#include <QDateTime>
#include <QtGlobal>

// The program's one local clock: what "now" and "today" are wherever a day decides something (the daily count, the
// records' dates, the dated log). Tests move it by an offset; benchmarks of the whole program move it from outside
// through a file named by QUILLFINCH_CLOCK_FILE that holds seconds to add. Safe from any thread.
class LocalClock
{
public:
    static constexpr const char *kClockFileVariable = "QUILLFINCH_CLOCK_FILE";
    // How often the clock file is looked at, at most.
    static constexpr int kFileCheckMs = 1000;

    static QDateTime now();
    static QDate today();

    // Seconds added to the system time in this process, beside the clock file's.
    static void setOffsetForTests(qint64 seconds);
};
