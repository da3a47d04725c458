#include "platform/InstanceLock.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder only this user may enter: created 0700, or an existing real folder (not a link) of this user's,
// tightened to 0700.
bool makePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    ::mkdir(native.constData(), 0700);
    struct stat info
    {
    };
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod(native.constData(), 0700) == 0;
}

// QUILLFINCH_LOCK_DIR (tests), else the user's runtime folder; without one, a folder of the user's own in the cache
// folder, never a shared name in /tmp that another user could take first. Empty when that folder is not private.
QString lockFolder()
{
    for (const char *variable : {"QUILLFINCH_LOCK_DIR", "XDG_RUNTIME_DIR"}) {
        const QString folder = qEnvironmentVariable(variable);
        if (!folder.isEmpty())
            return folder;
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString folder = cache + QLatin1String("/QuillfinchS");
    if (cache.isEmpty() || !QDir().mkpath(cache) || !makePrivateFolder(folder)) {
        qWarning() << "single-instance folder is not the user's own:" << folder;
        return {};
    }
    return folder;
}

} // namespace

// A lock file: QLockFile sees that the holder of a stale lock no longer runs.
struct InstanceLock::Held
{
    explicit Held(const QString &path) : file(path) {}
    QLockFile file;
};

InstanceLock::InstanceLock(std::string name) : m_name(std::move(name)) {}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::tryAcquire()
{
    if (m_held)
        return true;
    const QString folder = lockFolder();
    if (folder.isEmpty())
        return false;
    auto held =
        std::make_unique<Held>(folder + QLatin1Char('/') + QString::fromStdString(m_name) + QLatin1String(".lock"));
    // A lock whose owner no longer runs is stale and taken over at once.
    held->file.setStaleLockTime(0);
    if (!held->file.tryLock(0))
        return false;
    m_held = std::move(held);
    return true;
}

std::string InstanceLock::channelName() const
{
    // The folder is the user's own (and the runtime folder this session's), so the name needs nothing more.
    const QString folder = lockFolder();
    if (folder.isEmpty())
        return {};
    const QString path = folder + QLatin1Char('/') + QString::fromStdString(m_name) + QLatin1String(".socket");
    return path.toStdString();
}
