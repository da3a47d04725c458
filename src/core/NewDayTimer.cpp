#include "core/NewDayTimer.h"

#include "core/LocalClock.h"

#include <algorithm>

NewDayTimer::NewDayTimer(QObject *parent) : QObject(parent), m_today(LocalClock::today())
{
    // Timers run on the monotonic clock, which stops while the machine sleeps and ignores clock changes: the
    // minute's check catches what the midnight timer cannot.
    m_minute.setTimerType(Qt::CoarseTimer);
    m_minute.setInterval(kCheckMs);
    connect(&m_minute, &QTimer::timeout, this, &NewDayTimer::check);
    m_minute.start();

    m_midnight.setTimerType(Qt::PreciseTimer);
    m_midnight.setSingleShot(true);
    connect(&m_midnight, &QTimer::timeout, this, &NewDayTimer::check);
    armMidnight();
}

QDate NewDayTimer::today() const
{
    return m_today;
}

QDateTime NewDayTimer::nextMidnight() const
{
    // startOfDay: a midnight that a daylight-saving change skips is the day's first valid time.
    return m_today.addDays(1).startOfDay();
}

void NewDayTimer::check()
{
    const QDate date = LocalClock::today();
    const bool changed = date != m_today;
    m_today = date;
    armMidnight();
    if (changed)
        emit newDay(date);
}

void NewDayTimer::armMidnight()
{
    // At most a day away, so it fits a timer's interval; one that fires a little early is armed again by check().
    const qint64 left = LocalClock::now().msecsTo(nextMidnight());
    m_midnight.start(int(std::clamp<qint64>(left, 0, 25LL * 60 * 60 * 1000)));
}
