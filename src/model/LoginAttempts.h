#pragma once

#include <QDateTime>
#include <QList>

// How often the unattended run may press the login button: a few presses within any hour, so that a wrong or
// refused password cannot lock the account by endless tries.
class LoginAttempts
{
public:
    explicit LoginAttempts(int perHour = 3) : m_perHour(perHour) {}

    void setPerHour(int perHour) { m_perHour = perHour; }
    // A press now stays within the limit.
    bool allowed(const QDateTime &now = QDateTime::currentDateTimeUtc());
    void pressed(const QDateTime &now = QDateTime::currentDateTimeUtc());

private:
    int m_perHour;
    QList<QDateTime> m_presses; // within the last hour
};
