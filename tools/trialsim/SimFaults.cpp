#include "SimFaults.h"

#include <QJsonArray>

namespace {

constexpr std::pair<SimFaults::Kind, const char16_t *> kNames[] = {{SimFaults::Kind::Hang, u"hang"},
                                                                   {SimFaults::Kind::Error, u"error"},
                                                                   {SimFaults::Kind::Reset, u"reset"},
                                                                   {SimFaults::Kind::Logout, u"logout"},
                                                                   {SimFaults::Kind::EmptyList, u"emptylist"}};

QJsonValue timeValue(const QDateTime &time)
{
    return time.isValid() ? QJsonValue(time.toString(Qt::ISODateWithMs)) : QJsonValue();
}

} // namespace

QString SimFaults::kindName(Kind kind)
{
    for (const auto &[k, name] : kNames) {
        if (k == kind)
            return QString::fromUtf16(name);
    }
    return {};
}

std::optional<SimFaults::Kind> SimFaults::kindNamed(const QString &name)
{
    for (const auto &[kind, known] : kNames) {
        if (name == QStringView(known))
            return kind;
    }
    return std::nullopt;
}

int SimFaults::post(Kind kind, const SimCountdown &countdown)
{
    m_pending.append({m_nextId, kind, countdown, QString(), QDateTime::currentDateTime(), QDateTime()});
    return m_nextId++;
}

const SimFaults::Fault *SimFaults::pageRequested(const QString &path, const QString &url)
{
    qsizetype due = -1;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i].countdown.count(path) && due < 0)
            due = i;
    }
    if (due < 0)
        return nullptr;
    Fault fault = m_pending.takeAt(due);
    fault.url = url;
    fault.servedAt = QDateTime::currentDateTime();
    m_served.append(fault);
    return &m_served.last();
}

void SimFaults::clear()
{
    m_pending.clear();
    m_served.clear();
}

QJsonObject SimFaults::toJson() const
{
    const auto listed = [](const QList<Fault> &faults) {
        QJsonArray list;
        for (const Fault &f : faults) {
            QJsonObject o{{QStringLiteral("id"), f.id},
                          {QStringLiteral("kind"), kindName(f.kind)},
                          {QStringLiteral("after"), f.countdown.after},
                          {QStringLiteral("path"), f.countdown.path},
                          {QStringLiteral("postedAt"), timeValue(f.postedAt)}};
            if (f.servedAt.isValid()) {
                o.insert(QStringLiteral("url"), f.url);
                o.insert(QStringLiteral("servedAt"), timeValue(f.servedAt));
            } else {
                o.insert(QStringLiteral("remaining"), f.countdown.remaining);
            }
            list.append(o);
        }
        return list;
    };
    return {{QStringLiteral("served"), listed(m_served)}, {QStringLiteral("pending"), listed(m_pending)}};
}
