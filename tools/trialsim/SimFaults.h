#pragma once

#include "SimCountdown.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The one-off faults of the open web that a test or benchmark queues for coming page requests: a page that never
// ends, a gateway error, a connection closed without an answer, a session that ended, a list without its items.
class SimFaults
{
public:
    enum class Kind
    {
        Hang,
        Error,
        Reset,
        Logout,
        EmptyList // a list page whose grid shows an error text instead of any item; counts list pages only
    };

    struct Fault
    {
        int id = 0;
        Kind kind = Kind::Hang;
        SimCountdown countdown;
        QString url; // the address asked for when it was served, without fragment
        QDateTime postedAt;
        QDateTime servedAt; // invalid while pending
    };

    static QString kindName(Kind kind);
    static std::optional<Kind> kindNamed(const QString &name);

    // Returns the new fault's id.
    int post(Kind kind, const SimCountdown &countdown);
    // One GET of a page of the trial centre; the fault it is served with, or null for the asked page.
    const Fault *pageRequested(const QString &path, const QString &url);
    void clear();

    // {"served": [...] in the order served, "pending": [...] in the order posted}.
    QJsonObject toJson() const;

private:
    QList<Fault> m_pending;
    QList<Fault> m_served;
    int m_nextId = 1;
};
