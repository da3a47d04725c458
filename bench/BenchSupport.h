#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include <unistd.h>

// What the benchmarks share: a virtual display with a window manager when there is no display, the median of a
// few timings, and the memory of a process tree.
class BenchDisplay
{
public:
    // True when a display is there or could be started.
    bool ensure()
    {
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            return true;
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1440x900x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        m_xvfb.start();
        if (!m_xvfb.waitForStarted(5000) || !m_xvfb.waitForReadyRead(10000))
            return false;
        const QByteArray number = m_xvfb.readLine().trimmed();
        if (number.isEmpty())
            return false;
        qputenv("DISPLAY", ":" + number);
        // The front check reads the window manager's active window.
        if (!QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
            m_wm.start(QStringLiteral("openbox"), {});
            m_wm.waitForStarted(5000);
            QThread::msleep(500);
        }
        return true;
    }
    ~BenchDisplay()
    {
        for (QProcess *process : {&m_wm, &m_xvfb}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(3000);
            }
        }
    }

private:
    QProcess m_xvfb;
    QProcess m_wm;
};

// The environment of a benchmark run: the web engine without its sandbox (these machines run as root), and
// private settings, data, runtime and lock folders, so that a run neither reads nor leaves a user's files.
class BenchEnvironment
{
public:
    // True when the folders could be made; call before the first web engine object and the first child.
    bool ensure()
    {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
        if (!m_root.isValid())
            return false;
        const std::pair<const char *, const char *> folders[] = {{"XDG_CONFIG_HOME", "config"},
                                                                 {"XDG_DATA_HOME", "data"},
                                                                 {"XDG_RUNTIME_DIR", "runtime"},
                                                                 {"QUILLFINCH_LOCK_DIR", "lock"},
                                                                 {"APPDATA", "appdata"}};
        for (const auto &[variable, name] : folders) {
            const QString path = m_root.filePath(QString::fromLatin1(name));
            if (!QDir().mkpath(path) ||
                !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
                return false;
            qputenv(variable, QFile::encodeName(path));
        }
        return true;
    }

private:
    QTemporaryDir m_root;
};

// Of an even count, the mean of the middle two.
inline double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The process and all its descendants, such as the program and its web-engine processes.
inline QList<qint64> processTree(qint64 root)
{
    std::multimap<qint64, qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.emplace(fields.at(1).toLongLong(), pid);
    }
    QList<qint64> tree;
    QList<qint64> pending{root};
    while (!pending.isEmpty()) {
        const qint64 pid = pending.takeLast();
        tree << pid;
        const auto [from, to] = children.equal_range(pid);
        for (auto it = from; it != to; ++it)
            pending << it->second;
    }
    return tree;
}

// Sum of the proportional set sizes (Pss of /proc/PID/smaps_rollup), in kB, of the process tree.
inline qint64 treePssKb(qint64 root)
{
    qint64 total = 0;
    for (const qint64 pid : processTree(root)) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return total;
}

// CPU seconds (user and system) the process tree has used so far, those of its ended children included.
inline double treeCpuSeconds(qint64 root)
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    qint64 ticks = 0;
    for (const qint64 pid : processTree(root)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // After the name: state(0) ppid ... utime(11) stime(12) cutime(13) cstime(14).
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        for (int field = 11; field <= 14 && field < fields.size(); ++field)
            ticks += fields.at(field).toLongLong();
    }
    return double(ticks) / tick;
}
