#pragma once

#include "automation/MouseSettings.h"

#include <QJsonObject>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

class ClickWorker;
class Platform;

// The mouse-action worker on its own thread with the real OS layer, in a program folder of its own, started and
// stopped as the main window does it; its results are kept as "shou 1", "zhi 0".
class WorkerFixture : public QObject
{
    Q_OBJECT

public:
    WorkerFixture();
    ~WorkerFixture() override;

    // The program folder with its image/ folder, this executable's name as the program's and the native OS layer.
    bool setUp();
    QString homePath() const { return m_home.path(); }
    Platform &platform() { return *m_platform; }

    // Click settings with the window title and click mode the worker uses and the three positions of the apply
    // sequence; the default wait and threshold.
    static MouseSettings positions(const QString &title, int clickMode, const QPoint &apply, const QPoint &submit,
                                   const QPoint &close);
    // The same, from the simulator's page layout for a view that fills the screen from its top left corner.
    static MouseSettings pagePositions(const QString &title, int clickMode, const QJsonObject &layout);

    // Starts the worker on its thread with the native OS layer (after setUp), its one-second sleeps this long
    // (-1: a real second); or with this OS layer.
    void start(int secondMs = -1);
    void start(Platform &platform, int secondMs);
    // How often the worker started with the native OS layer has asked which program is in front.
    int frontChecks() const;
    // Stops the worker and waits for its thread; false when the thread did not end in time.
    bool stop(unsigned long timeoutMs = ULONG_MAX);
    ClickWorker *worker() const { return m_worker; }
    QThread *thread() const { return m_thread; }
    // Queues one request of the manual or the random tab, or a single click, with these click settings, as the tabs
    // send them.
    void requestManualApply(const MouseSettings &settings);
    void requestRandomApply(const MouseSettings &settings);
    void requestClick(int x, int y, const MouseSettings &settings);
    QStringList results() const { return m_results; }
    void clearResults() { m_results.clear(); }

private:
    QTemporaryDir m_home;
    std::unique_ptr<Platform> m_platform;
    // The native OS layer, its front checks counted.
    std::unique_ptr<Platform> m_counted;
    QThread *m_thread = nullptr;
    ClickWorker *m_worker = nullptr;
    QStringList m_results;
};
