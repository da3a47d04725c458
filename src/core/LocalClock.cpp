#include "core/LocalClock.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <optional>

namespace {

std::atomic<qint64> s_testOffset{0};

// The clock file's offset and when it is next looked at. Looked at under the lock, read without it.
struct ClockFile
{
    std::mutex lock;
    std::atomic<qint64> offset{0};
    std::atomic<qint64> nextCheckMs{std::numeric_limits<qint64>::min()};
    // What the file was when last parsed: an unchanged file is not read again.
    QString path;
    QDateTime modified;
    qint64 size = -1;
};

ClockFile &clockFile()
{
    // Never destroyed: the log asks the clock until the very end of the process.
    static ClockFile *file = new ClockFile;
    return *file;
}

// Monotonic: a clock moved by the file or by the system never stops or floods the checks.
qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The seconds a clock file holds; nullopt while it holds no number (half written, say).
std::optional<qint64> readSeconds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A number of seconds is short; anything longer is not one.
    const QByteArray text = file.read(64).trimmed();
    bool ok = false;
    const qint64 seconds = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return seconds;
}

void checkClockFile(ClockFile &file)
{
    const QString path = qEnvironmentVariable(LocalClock::kClockFileVariable);
    if (path.isEmpty()) {
        file.offset = 0;
        file.path.clear();
        return;
    }
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        file.offset = 0;
        file.path.clear();
        return;
    }
    const QDateTime modified = info.lastModified();
    if (path == file.path && modified == file.modified && info.size() == file.size)
        return;
    const std::optional<qint64> seconds = readSeconds(path);
    if (!seconds) {
        // The last good offset of this file holds (it may be half written); it is read again at the next check.
        if (path != file.path) {
            file.offset = 0;
            file.path = path;
            file.modified = QDateTime();
            file.size = -1;
        }
        return;
    }
    file.offset = *seconds;
    file.path = path;
    file.modified = modified;
    file.size = info.size();
}

qint64 fileOffset()
{
    ClockFile &file = clockFile();
    const qint64 steady = steadyMs();
    if (steady >= file.nextCheckMs.load(std::memory_order_acquire)) {
        // Whoever holds the lock is checking already; the last offset serves meanwhile. Never waiting also keeps a
        // line logged from inside the check (the log asks the clock) from locking itself out.
        std::unique_lock<std::mutex> guard(file.lock, std::try_to_lock);
        if (guard.owns_lock() && steady >= file.nextCheckMs.load(std::memory_order_relaxed)) {
            checkClockFile(file);
            file.nextCheckMs.store(steady + LocalClock::kFileCheckMs, std::memory_order_release);
        }
    }
    return file.offset.load(std::memory_order_relaxed);
}

} // namespace

QDateTime LocalClock::now()
{
    const qint64 offset = s_testOffset.load(std::memory_order_relaxed) + fileOffset();
    const QDateTime system = QDateTime::currentDateTime();
    return offset == 0 ? system : system.addSecs(offset);
}

QDate LocalClock::today()
{
    return now().date();
}

void LocalClock::setOffsetForTests(qint64 seconds)
{
    s_testOffset.store(seconds, std::memory_order_relaxed);
}
