#include "SimPosting.h"

#include <cstdio>

bool SimPosting::rotationOf(const SimCatalogue &catalogue, const QList<int> &ids, QList<int> *rotation, QString *error)
{
    rotation->clear();
    if (ids.isEmpty()) {
        for (const SimCatalogue::Category &c : catalogue.categories()) {
            if (c.parent != 0)
                rotation->append(c.id);
        }
        return true;
    }
    for (const int id : ids) {
        const SimCatalogue::Category *c = catalogue.category(id);
        if (!c || (c->parent == 0 && c->children.isEmpty())) {
            *error = QString::number(id) % u" is not a category of the simulator";
            return false;
        }
        rotation->append(id);
    }
    return true;
}

SimPosting::SimPosting(SimCatalogue &catalogue, const QList<int> &rotation)
    : m_catalogue(catalogue), m_rotation(rotation)
{
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { postNext(); });
}

void SimPosting::start(int seconds)
{
    m_timer.start(seconds * 1000);
}

const SimCatalogue::Trial *SimPosting::postNext()
{
    if (m_rotation.isEmpty())
        return nullptr;
    if (m_catalogue.postedCount() >= kMostPosted) {
        if (m_timer.isActive()) {
            m_timer.stop();
            std::fprintf(stderr, "trialsim: %d trials posted, posting stops\n", kMostPosted);
        }
        return nullptr;
    }
    int id = m_rotation.at(m_turn++ % m_rotation.size());
    const SimCatalogue::Category *c = m_catalogue.category(id);
    if (c && c->parent == 0)
        id = c->children.at(m_subTurns[id]++ % c->children.size());
    return &m_catalogue.post(id, QDateTime::currentDateTime());
}
