#pragma once

#include "automation/MouseSettings.h"
#include "automation/PngSizeCache.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Platform;

// Mouse-action worker: in its own thread, clicks at the calibrated positions and judges each click by
// screen photographs; serves one request at a time in arrival order. Each request brings the settings it is
// served with.
class ClickWorker : public QObject
{
    Q_OBJECT

public:
    explicit ClickWorker(Platform &platform, QObject *parent = nullptr);
    ~ClickWorker() override;

    // Safe from any thread. The running wait or sequence ends at once without a result, and every later
    // request does nothing. Call it before quitting and waiting for the worker's thread.
    void stop();
    bool isStopped() const;
    // Safe from any thread. Every request queued so far is dropped before it clicks, and the running one
    // ends before its next click, without a result; requests sent afterwards run as usual.
    void dropQueued();

    // Length of the whole-second waits in milliseconds; only tests shorten it.
    static constexpr int kSecondMs = 1000;
    void setSecondMs(int ms) { m_secondMs = ms; }
    // The whole seconds the worker waits at the least: before a requested click, and in an apply sequence before
    // the front check, before the first try of each of its two waits and before the closing click.
    static constexpr int kClickSeconds = 1;
    static constexpr int kApplySequenceSeconds = 4;
    // How long a request waits for the program's window in front before it fails; only tests shorten it.
    void setFrontWaitMs(int ms) { m_frontWaitMs = ms; }
    static constexpr int kFrontWaitMs = 30000;
    // How many photographs were really encoded to PNG; only tests read it.
    int encodings() const { return m_pngSizes.encodings(); }

    // PNG size of a photograph of the region; when name is not empty the PNG also goes to image/<name>.png.
    // -1 when the display gave no photograph.
    int captureSize(int x, int y, int width, int height, const QString &name);
    // The program's own window (its title and executable) is the foreground window.
    bool programInFront(const MouseSettings &settings);
    // Photographs the screen once a second until its PNG size differs from baseline by more than the
    // threshold while the program is in front; lastSize gets the size of the last photograph. Logs
    // "<name> pos is error" when the screen did not change.
    bool waitForChange(const QString &name, int baseline, int &lastSize, const MouseSettings &settings);
    bool runApplySequence(const MouseSettings &settings);
    // False when no click was sent: with the real pointer, none is sent unless the program is in front.
    bool clickAt(int x, int y, const MouseSettings &settings);

signals:
    void manualApplyFinished(bool ok);
    void randomApplyFinished(bool ok);

public slots:
    void runGridClick(int x, int y, const MouseSettings &settings);
    void runRandomApply(const MouseSettings &settings);
    void runManualApply(const MouseSettings &settings);

private:
    struct StopState;
    enum class Wait
    {
        Changed,
        Unchanged,
        NotClicked,
        Stopped
    };

    // firstTry: when the first try's second ends, if it started before the call. tries gets the photographs taken.
    Wait waitFor(const QString &name, int baseline, int &lastSize, const MouseSettings &settings, int &tries,
                 const std::optional<QDeadlineTimer> &firstTry = std::nullopt);
    // Photographs the screen (as beforeName when not empty), clicks, and waits for the photographs called name
    // to differ from that one.
    Wait clickAndWaitFor(const QPoint &point, const QString &beforeName, const QString &name, int &lastSize,
                         const MouseSettings &settings, int &tries);
    // PNG size of a photograph already taken, as captureSize measures it.
    int measureSize(const QImage &image, const QString &name);
    // nullopt when stopped part-way: a cancelled sequence has no result.
    std::optional<bool> applySequence(const MouseSettings &settings);
    bool pause(int ms);
    // Polls once a second until the program is in front; nullopt when stopped, false at the deadline.
    std::optional<bool> waitForFront(const MouseSettings &settings);
    bool pauseUntil(const QDeadlineTimer &deadline);
    // Sleeps until a try is due; false when stopped.
    bool waitForTry(const QDeadlineTimer &due);
    bool stopRequested() const;
    void clickInOwnWindow(int x, int y, const QString &windowTitle);

    Platform &m_platform;
    // Worker thread only: the photograph measured last.
    PngSizeCache m_pngSizes;
    std::shared_ptr<StopState> m_stop;
    int m_secondMs = kSecondMs;
    int m_frontWaitMs = kFrontWaitMs;
};
