#pragma once

#include "SimCountdown.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>

// The verification pages the simulator puts in place of asked pages: armed by a test, served, solved.
class SimChallenges
{
public:
    enum class State
    {
        Armed,
        Pending,
        Solved
    };

    struct Challenge
    {
        int id = 0;
        SimCountdown countdown; // the page request that shows it
        State state = State::Armed;
        QString url;    // the page first asked for when it showed
        int served = 0; // how often it was shown
        int clicks = 0; // presses on the page away from its button
        QDateTime armedAt;
        QDateTime servedAt;
        QDateTime solvedAt;
    };

    // Returns the new challenge's id.
    int arm(const SimCountdown &countdown);
    // One GET of a page of the trial centre. While a challenge is pending it shows again and nothing counts;
    // otherwise the request counts for the armed challenges and the first one due shows. Null: the asked page.
    const Challenge *pageRequested(const QString &path, const QString &url);

    bool hasPending() const;
    // True when the challenge was pending and is solved now.
    bool solve(int id);
    // A press on a shown challenge's page away from its button.
    bool recordClick(int id);
    void clear();

    QJsonArray toJson() const;

private:
    Challenge *find(int id);

    QList<Challenge> m_challenges;
    int m_nextId = 1;
};
