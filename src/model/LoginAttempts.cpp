#include "model/LoginAttempts.h"

bool LoginAttempts::allowed(const QDateTime &now)
{
    const QDateTime hourAgo = now.addSecs(-3600);
    m_presses.removeIf([&hourAgo](const QDateTime &at) { return at <= hourAgo; });
    return m_presses.size() < m_perHour;
}

void LoginAttempts::pressed(const QDateTime &now)
{
    m_presses << now;
}
