#include "StandInWorker.h"

#include "modes/RandomRunTab.h"

#include <QTimer>

void StandInWorker::slotApply()
{
    const bool succeeded = answers.value(m_applyRequests++, true);
    if (m_holding)
        m_held.append(succeeded);
    else
        answer(succeeded);
}

void StandInWorker::release()
{
    m_holding = false;
    for (const bool succeeded : std::exchange(m_held, {}))
        answer(succeeded);
}

void StandInWorker::answer(bool succeeded)
{
    QTimer::singleShot(0, this, [this, succeeded] { emit sigFinished(succeeded); });
}

void StandInWorker::runGridClick(int x, int y)
{
    m_clicks.append(QPoint(x, y));
    if (onClick)
        QTimer::singleShot(0, this, [this, point = QPoint(x, y)] { onClick(point); });
}

StandInWorker *StandInWorker::serve(RandomRunTab *tab)
{
    auto *worker = new StandInWorker;
    worker->setParent(tab);
    connect(tab, &RandomRunTab::applyRequested, worker, &StandInWorker::slotApply);
    connect(tab, &RandomRunTab::clickRequested, worker, &StandInWorker::runGridClick);
    connect(worker, &StandInWorker::sigFinished, tab, &RandomRunTab::finishApplication);
    return worker;
}
