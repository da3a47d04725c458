#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <vector>

// What the benchmarks share: a virtual display with a window manager when there is no display, and the median
// of a few timings.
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

inline double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
