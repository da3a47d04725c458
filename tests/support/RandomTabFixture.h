#pragma once

#include "TrialTabFixture.h"
#include "model/RandomRun.h"

#include <QList>
#include <QString>
#include <QStringList>

class RandomRunTab;
class StandInWorker;

// The random tab in a test window against the simulator, with a stand-in for the mouse-action worker and its pauses
// shortened: what the random-tab tests share. It records the addresses of the pages the tab recognised and the
// events that changed the run's state, from the tab's signals.
class RandomTabFixture : public TrialTabFixture
{
public:
    // Once per test program: the simulator (with these further arguments) and the category of its first open trial
    // with a plain item page.
    bool start(QString *error, const QStringList &simArguments = {});
    // Grid and back pauses of 100 ms: the simulator's list page settles well within them.
    static RandomRun::Timings shortTimings();
    // Before each test: the simulator reset, that category alone chosen, and a new tab with these timings shown
    // with its stand-in worker.
    bool make(const RandomRun::Timings &timings = shortTimings());
    // Deletes the window with its tab and worker.
    void clear();
    // Starts a run on the category; true once it has logged in by itself and asked for its first grid click.
    bool startRun();

    RandomRunTab *tab() const { return m_tab; }
    StandInWorker *worker() const { return m_worker; }
    QString category() const { return m_category; }
    // The category's list page as the run loads it.
    QString listAddress(int page);

    // The addresses of the pages the tab recognised since make(), in order.
    QStringList recognised() const { return m_recognised; }
    // Waits until the tab has recognised the page at the address count times.
    bool waitForRecognised(const QString &address, int count = 1, int timeoutMs = 40000);
    // The events that changed the run's state since make(), in order.
    QList<RandomRun::Event> stateEvents() const { return m_stateEvents; }
    bool waitForStateEvent(RandomRun::Event event, int timeoutMs = 40000);

private:
    RandomRunTab *m_tab = nullptr;
    StandInWorker *m_worker = nullptr;
    QString m_category;
    QStringList m_recognised;
    QList<RandomRun::Event> m_stateEvents;
};
