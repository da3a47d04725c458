#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTimer>

// Tells when the local date changes: at local midnight, and after a sleep or a clock change.
class NewDayTimer : public QObject
{
    Q_OBJECT

public:
    // The coarse check that notices a sleep or a moved clock.
    static constexpr int kCheckMs = 60 * 1000;

    explicit NewDayTimer(QObject *parent = nullptr);

    QDate today() const;            // the date last seen (LocalClock)
    QDateTime nextMidnight() const; // the start of the day after today(), local time
    void check();                   // emits newDay once when LocalClock::today() differs from today()

signals:
    void newDay(const QDate &date);

private:
    void armMidnight();

    QDate m_today;
    QTimer m_minute;
    QTimer m_midnight;
};
