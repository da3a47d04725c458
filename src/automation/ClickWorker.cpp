#include "automation/ClickWorker.h"

#include "core/EventLines.h"
#include "core/ProgramFolder.h"
#include "platform/Platform.h"
#include "platform/PrivateFiles.h"
#include "platform/ScreenCapture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QMouseEvent>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QWaitCondition>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

// The change detection always looks at this region from the screen's top left corner.
constexpr int kRegionWidth = 1300;
constexpr int kRegionHeight = 845;
// How often a wait looks for an interruption request that did not wake it.
constexpr int kStopPollMs = 50;

// The one line an apply sequence logs (EventLine::ApplySequence): what it did, then its outcome. The outcomes
// without a change keep the documented "<name> pos is error".
const QString kNotClickedText = QStringLiteral("程序窗口不在前台, 不点击");

QString positionError(const QString &captureName)
{
    return QString::fromUtf8(EventLine::PositionError).arg(captureName);
}

QWidget *findOwnWindow(const QString &title)
{
    QWidget *hidden = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->isWindow() || window->windowTitle() != title)
            continue;
        if (window->isVisible())
            return window;
        if (!hidden)
            hidden = window;
    }
    return hidden;
}

// A left press and release at a point of the window's client area, delivered to the widget under it
// (for a web view that is the child that renders the page, not the view).
void sendClick(QWidget *window, const QPoint &pos)
{
    if (!window->rect().contains(pos))
        return;
    QWidget *child = window->childAt(pos);
    QPointer<QWidget> target = (child && window->isAncestorOf(child)) ? child : window;
    const QPointF local = target == window ? QPointF(pos) : QPointF(target->mapFrom(window, pos));
    const QPointF global = window->mapToGlobal(QPointF(pos));

    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(pos), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    if (!target) // the press may close what it hit
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(pos), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace

struct ClickWorker::StopState
{
    std::atomic<bool> stopped{false};
    // Drops asked for whose marker has not yet come through the worker's queue.
    std::atomic<int> dropping{0};
    QMutex mutex;
    QWaitCondition wake;
};

ClickWorker::ClickWorker(Platform &platform, QObject *parent)
    : QObject(parent), m_platform(platform), m_stop(std::make_shared<StopState>())
{}

ClickWorker::~ClickWorker() = default;

void ClickWorker::stop()
{
    {
        QMutexLocker lock(&m_stop->mutex);
        m_stop->stopped = true;
    }
    m_stop->wake.wakeAll();
}

bool ClickWorker::isStopped() const
{
    return m_stop->stopped;
}

void ClickWorker::dropQueued()
{
    {
        QMutexLocker lock(&m_stop->mutex);
        ++m_stop->dropping;
    }
    m_stop->wake.wakeAll();
    // Requests are served in the order they were queued: everything ahead of this marker is dropped.
    std::shared_ptr<StopState> stopState = m_stop;
    QMetaObject::invokeMethod(
        this, [stopState] { --stopState->dropping; }, Qt::QueuedConnection);
}

bool ClickWorker::stopRequested() const
{
    return m_stop->stopped || m_stop->dropping > 0 || QThread::currentThread()->isInterruptionRequested();
}

// Sleeps ms milliseconds unless asked to stop; false when stopped.
bool ClickWorker::pause(int ms)
{
    return pauseUntil(QDeadlineTimer(std::max(ms, 0), Qt::PreciseTimer));
}

bool ClickWorker::pauseUntil(const QDeadlineTimer &deadline)
{
    QMutexLocker lock(&m_stop->mutex);
    while (!stopRequested()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return true;
        m_stop->wake.wait(&m_stop->mutex, QDeadlineTimer(std::min<qint64>(left, kStopPollMs), Qt::PreciseTimer));
    }
    return false;
}

int ClickWorker::captureSize(int x, int y, int width, int height, const QString &name)
{
    return measureSize(ScreenCapture(m_platform, x, y, width, height).captureImage(), name);
}

int ClickWorker::measureSize(const QImage &image, const QString &name)
{
    if (image.isNull())
        return -1;
    const QByteArray png = m_pngSizes.png(image);
    if (png.isEmpty())
        return -1;

    if (!name.isEmpty()) {
        // The same bytes the PNG writer would put into the file; a failed save is of no consequence.
        QFile file(ProgramFolder::dataFile(QStringLiteral("image/") + name + QStringLiteral(".png")));
        if (PrivateFiles::open(file, QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(png);
    }
    return int(png.size());
}

bool ClickWorker::programInFront(const MouseSettings &settings)
{
    return m_platform.programInFront(settings.windowTitle, settings.executable);
}

std::optional<bool> ClickWorker::waitForFront(const MouseSettings &settings)
{
    // Unbounded, a program left behind another window would hold this request and every later one of the run.
    const QDeadlineTimer deadline(std::max(m_frontWaitMs, 0), Qt::PreciseTimer);
    do {
        if (!pause(m_secondMs))
            return std::nullopt;
        if (programInFront(settings))
            return true;
    } while (!deadline.hasExpired());
    qDebug() << "等待程序窗口到前台超时, 申请失败";
    return false;
}

bool ClickWorker::waitForChange(const QString &name, int baseline, int &lastSize, const MouseSettings &settings)
{
    int tries = 0;
    const Wait wait = waitFor(name, baseline, lastSize, settings, tries);
    if (wait == Wait::Unchanged)
        qCDebug(lcEvents).noquote() << positionError(name);
    return wait == Wait::Changed;
}

// Logs nothing: a try a second over a week's run would bury everything else in the log; the sequence tells.
ClickWorker::Wait ClickWorker::waitFor(const QString &name, int baseline, int &lastSize, const MouseSettings &settings,
                                       int &tries, const std::optional<QDeadlineTimer> &firstTry)
{
    tries = 0;
    do {
        const QDeadlineTimer due =
            tries == 0 && firstTry ? *firstTry : QDeadlineTimer(std::max(m_secondMs, 0), Qt::PreciseTimer);
        if (!waitForTry(due))
            return Wait::Stopped;
        ++tries;
        const int size = captureSize(0, 0, kRegionWidth, kRegionHeight, name);
        lastSize = size;
        // A missing photograph on either side is no evidence of a change.
        const bool measured = size >= 0 && baseline >= 0;
        if (measured && std::abs(size - baseline) > settings.threshold && programInFront(settings))
            return Wait::Changed;
    } while (tries <= settings.longestWait);
    return Wait::Unchanged;
}

bool ClickWorker::waitForTry(const QDeadlineTimer &due)
{
    // The screen is photographed and encoded once a little before the try as well. A screen that has settled by
    // then is measured at the try by comparing pixels, without encoding it again, so the try's result is there
    // almost at once; its photograph is still taken when the second is over.
    constexpr qint64 kLeadMs = 250;
    if (due.remainingTime() >= 2 * kLeadMs) {
        if (!pauseUntil(due - kLeadMs))
            return false;
        captureSize(0, 0, kRegionWidth, kRegionHeight, QString());
    }
    return pauseUntil(due);
}

bool ClickWorker::runApplySequence(const MouseSettings &settings)
{
    return applySequence(settings).value_or(false);
}

std::optional<bool> ClickWorker::applySequence(const MouseSettings &settings)
{
    const auto done = [](const QString &what, std::optional<bool> result) {
        qCDebug(lcEvents).noquote() << QString::fromUtf8(EventLine::ApplySequence).arg(what);
        return result;
    };
    const QString cancelled = QStringLiteral("cancelled, no result");

    // Its timeout logs its own line.
    const std::optional<bool> inFront = waitForFront(settings);
    if (!inFront)
        return done(cancelled, std::nullopt);
    if (!*inFront)
        return false;

    int formSize = -1;
    int formTries = 0;
    const Wait form = clickAndWaitFor(settings.apply, QStringLiteral("mainsize"), QStringLiteral("shenqsize"), formSize,
                                      settings, formTries);
    switch (form) {
    case Wait::Stopped:
        return done(cancelled, std::nullopt);
    case Wait::NotClicked:
        return done(QStringLiteral("apply click not made: ") + kNotClickedText, false);
    case Wait::Unchanged:
        return done(QStringLiteral("no change in %1 tries after the apply click: ").arg(formTries) +
                        positionError(QStringLiteral("shenqsize")),
                    false);
    case Wait::Changed:
        break;
    }
    const QString formSeen = QStringLiteral("shenqsize changed at try %1").arg(formTries);

    // The notice is judged against the form as it stands at the submit click, not against the photograph that
    // first showed it: that one may hold a form the page had not finished drawing.
    int lastSize = -1;
    int noticeTries = 0;
    const Wait notice =
        clickAndWaitFor(settings.submit, QString(), QStringLiteral("sucessSize"), lastSize, settings, noticeTries);
    switch (notice) {
    case Wait::Stopped:
        return done(formSeen + QStringLiteral(", ") + cancelled, std::nullopt);
    case Wait::NotClicked:
        return done(formSeen + QStringLiteral(", submit click not made: ") + kNotClickedText, false);
    case Wait::Unchanged:
        return done(formSeen + QStringLiteral(", no change in %1 tries after the submit click: ").arg(noticeTries) +
                        positionError(QStringLiteral("sucessSize")),
                    false);
    case Wait::Changed:
        break;
    }
    const QString noticeSeen = formSeen + QStringLiteral(", sucessSize changed at try %1").arg(noticeTries);

    if (!pause(m_secondMs))
        return done(noticeSeen + QStringLiteral(", ") + cancelled, std::nullopt);
    // The application is made once the notice shows; a notice left open does not undo it.
    const bool closed = clickAt(settings.close.x(), settings.close.y(), settings);
    return done(noticeSeen + (closed ? QStringLiteral(", notice closed: ") : QStringLiteral(", notice left open: ")) +
                    QStringLiteral("success"),
                true);
}

ClickWorker::Wait ClickWorker::clickAndWaitFor(const QPoint &point, const QString &beforeName, const QString &name,
                                               int &lastSize, const MouseSettings &settings, int &tries)
{
    // The screen is photographed before the click but measured after it: the first try's second starts at the
    // click, so the encoding of the photograph before takes place inside it instead of before the click.
    const QImage before = ScreenCapture(m_platform, 0, 0, kRegionWidth, kRegionHeight).captureImage();
    if (!clickAt(point.x(), point.y(), settings))
        return stopRequested() ? Wait::Stopped : Wait::NotClicked;
    const QDeadlineTimer firstTry(m_secondMs, Qt::PreciseTimer);
    const int beforeSize = measureSize(before, beforeName);
    return waitFor(name, beforeSize, lastSize, settings, tries, firstTry);
}

bool ClickWorker::clickAt(int x, int y, const MouseSettings &settings)
{
    if (stopRequested())
        return false;
    switch (settings.clickMode) {
    case 0:
        clickInOwnWindow(x, y, settings.windowTitle);
        return true;
    case 1:
        m_platform.movePointer(QPoint(x, y));
        // The real pointer presses whatever lies under it: never another program's window. The caller logs it.
        if (!programInFront(settings))
            return false;
        m_platform.pressLeftButton();
        m_platform.releaseLeftButton();
        return true;
    default:
        // This mode clicks nothing; the wait that follows sees no change.
        return true;
    }
}

// Click mode 0: the GUI thread delivers the click while this thread waits for it, like a blocking send.
// The wait gives up when the worker is stopped, so a GUI thread that is quitting (and waiting for this
// thread) never deadlocks with it; the posted click then does nothing.
void ClickWorker::clickInOwnWindow(int x, int y, const QString &windowTitle)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    const QPoint pos(x, y);
    auto deliver = [pos, windowTitle] {
        if (QWidget *window = findOwnWindow(windowTitle))
            sendClick(window, pos);
    };
    if (QThread::currentThread() == app->thread()) {
        deliver();
        return;
    }
    auto done = std::make_shared<QSemaphore>();
    std::shared_ptr<StopState> stopState = m_stop;
    QMetaObject::invokeMethod(
        app,
        [deliver, done, stopState] {
            if (!stopState->stopped && stopState->dropping == 0)
                deliver();
            done->release();
        },
        Qt::QueuedConnection);
    while (!done->tryAcquire(1, kStopPollMs)) {
        if (stopRequested())
            return;
    }
}

void ClickWorker::runGridClick(int x, int y, const MouseSettings &settings)
{
    if (pause(kClickSeconds * m_secondMs) && !clickAt(x, y, settings) && !stopRequested())
        qDebug().noquote() << kNotClickedText;
}

void ClickWorker::runRandomApply(const MouseSettings &settings)
{
    if (const std::optional<bool> ok = applySequence(settings))
        emit randomApplyFinished(*ok);
}

void ClickWorker::runManualApply(const MouseSettings &settings)
{
    if (const std::optional<bool> ok = applySequence(settings))
        emit manualApplyFinished(*ok);
}
