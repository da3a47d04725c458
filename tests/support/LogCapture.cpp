#include "LogCapture.h"

#include <QMutex>
#include <QTest>

#include <utility>

namespace {

QMutex g_mutex;
QStringList g_lines;
QtMessageHandler g_previous = nullptr;
bool g_installed = false;

void keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&g_mutex);
        g_lines.append(text);
    }
    if (type != QtDebugMsg && type != QtInfoMsg && g_previous)
        g_previous(type, context, text);
}

} // namespace

void LogCapture::install()
{
    if (g_installed)
        return;
    g_previous = qInstallMessageHandler(keep);
    g_installed = true;
}

void LogCapture::remove()
{
    if (!g_installed)
        return;
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
    g_installed = false;
}

QStringList LogCapture::lines()
{
    QMutexLocker lock(&g_mutex);
    return g_lines;
}

QStringList LogCapture::since(qsizetype mark)
{
    QMutexLocker lock(&g_mutex);
    return g_lines.mid(mark);
}

qsizetype LogCapture::size()
{
    QMutexLocker lock(&g_mutex);
    return g_lines.size();
}

QStringList LogCapture::take()
{
    QMutexLocker lock(&g_mutex);
    return std::exchange(g_lines, {});
}

void LogCapture::clear()
{
    QMutexLocker lock(&g_mutex);
    g_lines.clear();
}

int LogCapture::count(const QString &text)
{
    QMutexLocker lock(&g_mutex);
    return int(g_lines.filter(text).size());
}

bool LogCapture::waitFor(const QString &text, int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return LogCapture::count(text) >= count; }, timeoutMs);
}
