#include "SimChallenges.h"

#include <QJsonObject>

#include <algorithm>

namespace {

QString stateName(SimChallenges::State state)
{
    switch (state) {
    case SimChallenges::State::Armed:
        return QStringLiteral("armed");
    case SimChallenges::State::Pending:
        return QStringLiteral("pending");
    case SimChallenges::State::Solved:
        return QStringLiteral("solved");
    }
    return {};
}

QJsonValue timeValue(const QDateTime &time)
{
    return time.isValid() ? QJsonValue(time.toString(Qt::ISODateWithMs)) : QJsonValue();
}

} // namespace

int SimChallenges::arm(const SimCountdown &countdown)
{
    Challenge challenge;
    challenge.id = m_nextId++;
    challenge.countdown = countdown;
    challenge.armedAt = QDateTime::currentDateTime();
    m_challenges.append(challenge);
    return challenge.id;
}

const SimChallenges::Challenge *SimChallenges::pageRequested(const QString &path, const QString &url)
{
    for (Challenge &c : m_challenges) {
        if (c.state == State::Pending) {
            ++c.served;
            return &c;
        }
    }
    Challenge *due = nullptr;
    for (Challenge &c : m_challenges) {
        if (c.state == State::Armed && c.countdown.count(path) && !due)
            due = &c;
    }
    if (!due)
        return nullptr;
    due->state = State::Pending;
    due->url = url;
    due->served = 1;
    due->servedAt = QDateTime::currentDateTime();
    return due;
}

bool SimChallenges::hasPending() const
{
    return std::any_of(m_challenges.cbegin(), m_challenges.cend(),
                       [](const Challenge &c) { return c.state == State::Pending; });
}

SimChallenges::Challenge *SimChallenges::find(int id)
{
    for (Challenge &c : m_challenges) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

bool SimChallenges::solve(int id)
{
    Challenge *c = find(id);
    if (!c || c->state != State::Pending)
        return false;
    c->state = State::Solved;
    c->solvedAt = QDateTime::currentDateTime();
    return true;
}

bool SimChallenges::recordClick(int id)
{
    Challenge *c = find(id);
    if (!c || c->state != State::Pending)
        return false;
    ++c->clicks;
    return true;
}

void SimChallenges::clear()
{
    m_challenges.clear();
}

QJsonArray SimChallenges::toJson() const
{
    QJsonArray list;
    for (const Challenge &c : m_challenges) {
        list.append(QJsonObject{{QStringLiteral("id"), c.id},
                                {QStringLiteral("state"), stateName(c.state)},
                                {QStringLiteral("after"), c.countdown.after},
                                {QStringLiteral("path"), c.countdown.path},
                                {QStringLiteral("url"), c.url},
                                {QStringLiteral("served"), c.served},
                                {QStringLiteral("solved"), c.state == State::Solved},
                                {QStringLiteral("clicks"), c.clicks},
                                {QStringLiteral("armedAt"), timeValue(c.armedAt)},
                                {QStringLiteral("servedAt"), timeValue(c.servedAt)},
                                {QStringLiteral("solvedAt"), timeValue(c.solvedAt)}});
    }
    return list;
}
