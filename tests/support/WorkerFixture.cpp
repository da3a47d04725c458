#include "WorkerFixture.h"

#include "automation/ClickWorker.h"
#include "core/ProgramFolder.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace {

// The native OS layer, counting how often it is asked which program is in front.
class FrontCounter : public Platform
{
public:
    explicit FrontCounter(Platform &native) : m_native(native) {}
    std::atomic<int> checks{0};

    QString foregroundWindowTitle() override { return m_native.foregroundWindowTitle(); }
    QString foregroundProcessName() override
    {
        ++checks;
        return m_native.foregroundProcessName();
    }
    bool raiseWindowByTitle(const QString &title) override { return m_native.raiseWindowByTitle(title); }
    QImage grabScreenRegion(const QRect &region) override { return m_native.grabScreenRegion(region); }
    bool movePointer(const QPoint &screenPos) override { return m_native.movePointer(screenPos); }
    bool pressLeftButton() override { return m_native.pressLeftButton(); }
    bool releaseLeftButton() override { return m_native.releaseLeftButton(); }
    std::optional<QByteArray> protectSecret(const QByteArray &plain) override { return m_native.protectSecret(plain); }
    std::optional<QByteArray> unprotectSecret(const QByteArray &blob) override
    {
        return m_native.unprotectSecret(blob);
    }
    QString refusedSecretKey() override { return m_native.refusedSecretKey(); }
    bool openFolderAccess(const QString &folder) override { return m_native.openFolderAccess(folder); }
    bool openAddress(const QUrl &address) override { return m_native.openAddress(address); }

private:
    Platform &m_native;
};

} // namespace

WorkerFixture::WorkerFixture() = default;

WorkerFixture::~WorkerFixture()
{
    stop();
}

bool WorkerFixture::setUp()
{
    if (!m_home.isValid())
        return false;
    ProgramFolder::setPath(m_home.path());
    if (!QDir(m_home.path()).mkpath(QStringLiteral("image")))
        return false;
    m_platform = Platform::createNative();
    if (!m_platform)
        return false;
    m_counted = std::make_unique<FrontCounter>(*m_platform);
    return true;
}

MouseSettings WorkerFixture::positions(const QString &title, int clickMode, const QPoint &apply, const QPoint &submit,
                                       const QPoint &close)
{
    MouseSettings settings;
    settings.windowTitle = title;
    settings.executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    settings.clickMode = clickMode;
    settings.longestWait = SettingsDefaults::clickWaitSeconds;
    settings.threshold = SettingsDefaults::applyChangeThreshold;
    settings.apply = apply;
    settings.submit = submit;
    settings.close = close;
    return settings;
}

MouseSettings WorkerFixture::pagePositions(const QString &title, int clickMode, const QJsonObject &layout)
{
    const auto point = [&layout](const char *name) {
        const QJsonObject p = layout.value(QLatin1String(name)).toObject();
        return QPoint(p[u"x"].toInt(), p[u"y"].toInt());
    };
    return positions(title, clickMode, point("apply"), point("submit"), point("close"));
}

void WorkerFixture::start(int secondMs)
{
    start(*m_counted, secondMs);
}

int WorkerFixture::frontChecks() const
{
    return m_counted ? static_cast<FrontCounter &>(*m_counted).checks.load() : 0;
}

void WorkerFixture::start(Platform &platform, int secondMs)
{
    m_results.clear();
    m_thread = new QThread;
    m_worker = new ClickWorker(platform);
    if (secondMs >= 0)
        m_worker->setSecondMs(secondMs);
    m_worker->moveToThread(m_thread);
    m_thread->start();
    connect(m_worker, &ClickWorker::manualApplyFinished, this,
            [this](bool ok) { m_results.append(QStringLiteral("shou %1").arg(ok)); });
    connect(m_worker, &ClickWorker::randomApplyFinished, this,
            [this](bool ok) { m_results.append(QStringLiteral("zhi %1").arg(ok)); });
}

// The order the main window uses when the program quits.
bool WorkerFixture::stop(unsigned long timeoutMs)
{
    if (!m_worker)
        return true;
    m_worker->stop();
    m_thread->quit();
    const bool ended = m_thread->wait(timeoutMs);
    if (!ended) {
        // Still running: wait it out rather than delete a busy worker.
        m_thread->wait();
    }
    delete m_worker;
    delete m_thread;
    m_worker = nullptr;
    m_thread = nullptr;
    return ended;
}

void WorkerFixture::requestManualApply(const MouseSettings &settings)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, settings] { worker->runManualApply(settings); }, Qt::QueuedConnection);
}

void WorkerFixture::requestRandomApply(const MouseSettings &settings)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, settings] { worker->runRandomApply(settings); }, Qt::QueuedConnection);
}

void WorkerFixture::requestClick(int x, int y, const MouseSettings &settings)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, x, y, settings] { worker->runGridClick(x, y, settings); }, Qt::QueuedConnection);
}
