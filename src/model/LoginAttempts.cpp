#include "model/LoginAttempts.h"

#include <QCryptographicHash>

bool LoginAttempts::allowed(const QDateTime &now)
{
    const QDateTime hourAgo = now.addSecs(-3600);
    m_presses.removeIf([&hourAgo](const QDateTime &at) { return at <= hourAgo; });
    return m_presses.size() < m_perHour;
}

void LoginAttempts::pressed(const QDateTime &now)
{
    m_presses << now;
    m_awaitingAnswer = true;
    m_toldReasons = 0;
}

QDateTime LoginAttempts::nextAllowedAt(const QDateTime &now)
{
    if (allowed(now) || m_presses.isEmpty())
        return {};
    // The presses that must leave the hour before one more fits.
    const qsizetype leaving = m_presses.size() - std::max(m_perHour, 0);
    return m_presses.at(std::min(leaving, m_presses.size() - 1)).addSecs(3600);
}

bool LoginAttempts::takeAnswer()
{
    const bool answer = m_awaitingAnswer;
    m_awaitingAnswer = false;
    return answer;
}

void LoginAttempts::refuse(const QString &account)
{
    m_refused = fingerprint(account);
}

bool LoginAttempts::isRefused(const QString &account) const
{
    return !m_refused.isEmpty() && m_refused == fingerprint(account);
}

void LoginAttempts::loggedIn()
{
    m_refused.clear();
    m_awaitingAnswer = false;
    m_toldReasons = 0;
}

bool LoginAttempts::firstBlock(int reason)
{
    const quint32 bit = 1u << (reason & 31);
    const bool first = !(m_toldReasons & bit);
    m_toldReasons |= bit;
    return first;
}

QByteArray LoginAttempts::fingerprint(const QString &account)
{
    return QCryptographicHash::hash(account.toUtf8(), QCryptographicHash::Sha256);
}
