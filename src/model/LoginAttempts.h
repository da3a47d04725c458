#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// How often automatic login may press the login button, for the whole program: a few presses within any hour, so
// that a wrong password or ended sessions cannot lock the account by endless tries, and none at all for an account
// the site refused until the user logs in or changes the saved account.
class LoginAttempts
{
public:
    explicit LoginAttempts(int perHour = 3) : m_perHour(perHour) {}

    void setPerHour(int perHour) { m_perHour = perHour; }
    // A press now stays within the limit.
    bool allowed(const QDateTime &now = QDateTime::currentDateTimeUtc());
    void pressed(const QDateTime &now = QDateTime::currentDateTimeUtc());
    // When the oldest press of the hour leaves it, so that a press is allowed again; invalid when one is now.
    QDateTime nextAllowedAt(const QDateTime &now = QDateTime::currentDateTimeUtc());

    // The first login page after a press: true once per press (the page answers it).
    bool takeAnswer();
    // The site answered the account (name and password together) with its error text.
    void refuse(const QString &account);
    // The account is the one the site refused; a changed name or password is tried again.
    bool isRefused(const QString &account) const;
    // The user logged in: a refusal is over.
    void loggedIn();
    // True the first time a press is blocked for this reason since the last press or login: the user is told once.
    bool firstBlock(int reason);

private:
    static QByteArray fingerprint(const QString &account);

    int m_perHour;
    QList<QDateTime> m_presses; // within the last hour
    bool m_awaitingAnswer = false;
    QByteArray m_refused; // a hash of the refused account, never the password itself
    quint32 m_toldReasons = 0;
};
