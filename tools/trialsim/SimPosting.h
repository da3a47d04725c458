#pragma once

#include "SimCatalogue.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTimer>

// Posts a new open trial every few seconds into the categories in turn, so that a long run meets lists that change
// under it as the real trial centre's do.
class SimPosting
{
public:
    // Enough for hours at one a second; more would make every list page too big to load quickly.
    static constexpr int kMostPosted = 20000;

    // The categories posted into, in turn: the ids given (a top category's id posts into its subs in turn), or
    // every sub-category when none is given. False with the reason for an id that is not in the catalogue.
    static bool rotationOf(const SimCatalogue &catalogue, const QList<int> &ids, QList<int> *rotation, QString *error);

    SimPosting(SimCatalogue &catalogue, const QList<int> &rotation);

    // Posts one every that many seconds from now on.
    void start(int seconds);
    // Posts the next one at once; null once the most have been posted.
    const SimCatalogue::Trial *postNext();

private:
    SimCatalogue &m_catalogue;
    QList<int> m_rotation;
    qsizetype m_turn = 0;
    QHash<int, int> m_subTurns; // top category id: posts made through it
    QTimer m_timer;
};
