#include "core/DiagnosticLog.h"

#include "platform/PrivateFiles.h"

#include <QFile>

namespace {

DiagnosticLog *s_installed = nullptr;

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (s_installed)
        s_installed->handle(type, context, message);
}

} // namespace

DiagnosticLog::DiagnosticLog(const QString &markerFolder, const QString &logFolder, const QString &executableName,
                             QtMessageHandler previous)
    : m_logFolder(logFolder), m_exeName(executableName), m_previous(previous),
      m_fileLog(QFile::exists(markerFolder + QLatin1String("/debug"))),
      m_debugger(QFile::exists(markerFolder + QLatin1String("/dbgview")))
{}

void DiagnosticLog::installLog(const QString &markerFolder, const QString &logFolder, const QString &executableName)
{
    if (s_installed)
        return;
    // Lives for the whole run: the handler may be called until the process ends.
    s_installed = new DiagnosticLog(markerFolder, logFolder, executableName, nullptr);
    s_installed->m_previous = qInstallMessageHandler(messageHandler);
}

QString DiagnosticLog::logFilePath(const QString &logFolder, const QString &executableName, const QDate &date)
{
    QString base = executableName;
    if (base.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        base.chop(4);
    return logFolder + QLatin1Char('/') + base + date.toString(QStringLiteral(".yyMMdd")) + QLatin1String(".log");
}

QByteArray DiagnosticLog::formatLine(QtMsgType type, const QString &message, const QDateTime &when)
{
    const char *tag = "[Fatal]";
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
        tag = "[debug] ";
        break;
    case QtWarningMsg:
        tag = "[warn-] ";
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        break;
    }
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz ")).toLatin1() + tag + message.toUtf8() + "\r\n";
}

void DiagnosticLog::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (m_debugger && m_previous)
        m_previous(type, context, message);
    if (!m_fileLog)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray line = formatLine(type, message, now);
    std::lock_guard<std::mutex> guard(m_writeLock);
    // Opened and closed per line, so the file can be read, moved or deleted while the program runs.
    QFile file(logFilePath(m_logFolder, m_exeName, now.date()));
    if (PrivateFiles::open(file, QIODevice::WriteOnly | QIODevice::Append))
        file.write(line);
}
