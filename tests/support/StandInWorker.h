#pragma once

#include <QList>
#include <QObject>
#include <QPoint>

#include <functional>

class RandomRunTab;

// Stands in for the mouse-action worker in tab tests: records the tab's requests and answers each apply request
// with a scripted result, queued as the real worker's answer comes from its thread.
class StandInWorker : public QObject
{
    Q_OBJECT

public:
    // A stand-in owned by the random tab, answering its click and apply requests as the worker would.
    static StandInWorker *serve(RandomRunTab *tab);

    // The results of the apply requests, in turn; success once they run out.
    QList<bool> answers;
    // Called for each grid click, queued; by default a click only is recorded.
    std::function<void(const QPoint &)> onClick;

    int applyRequests() const { return m_applyRequests; }
    QList<QPoint> clicks() const { return m_clicks; }
    // While held, the answers wait for release(): an application still under way.
    void hold() { m_holding = true; }
    void release();

public slots:
    void slotApply();
    void runGridClick(int x, int y);

signals:
    void sigFinished(bool succeeded);

private:
    void answer(bool succeeded);

    int m_applyRequests = 0;
    QList<QPoint> m_clicks;
    bool m_holding = false;
    QList<bool> m_held;
};
