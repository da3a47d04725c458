#include "core/DiagnosticLog.h"

#include "core/LocalClock.h"
#include "platform/PrivateFiles.h"

#include <QDebug>
#include <QDir>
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

namespace {

QString logBaseName(const QString &executableName)
{
    QString base = executableName;
    if (base.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        base.chop(4);
    return base;
}

// The date of "<base>.yyMMdd.log", exactly that shape; none for any other name.
QDate dateOfLog(const QString &fileName, const QString &base)
{
    constexpr qsizetype kDateLength = 6;
    const QLatin1String suffix(".log");
    if (base.isEmpty() || fileName.size() != base.size() + 1 + kDateLength + suffix.size() ||
        !fileName.startsWith(base) || fileName.at(base.size()) != QLatin1Char('.') || !fileName.endsWith(suffix))
        return {};
    const QStringView digits = QStringView(fileName).mid(base.size() + 1, kDateLength);
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    }
    // The name's two-digit year is of this century, as the log writes it.
    return QDate(2000 + digits.mid(0, 2).toInt(), digits.mid(2, 2).toInt(), digits.mid(4, 2).toInt());
}

} // namespace

QString DiagnosticLog::logFilePath(const QString &logFolder, const QString &executableName, const QDate &date)
{
    return logFolder + QLatin1Char('/') + logBaseName(executableName) + date.toString(QStringLiteral(".yyMMdd")) +
           QLatin1String(".log");
}

QStringList DiagnosticLog::removeOldLogs(const QString &logFolder, const QString &executableName, int keepDays,
                                         const QDate &today)
{
    QStringList removed;
    if (logFolder.isEmpty() || !today.isValid())
        return removed;
    const QDate oldestKept = today.addDays(1 - qMax(keepDays, 1));
    const QString base = logBaseName(executableName);
    QDir folder(logFolder);
    // Plain files only: a link or a folder that happens to bear such a name is not the log's.
    const QStringList names = folder.entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        const QDate date = dateOfLog(name, base);
        if (date.isValid() && date < oldestKept && folder.remove(name))
            removed.append(name);
    }
    return removed;
}

void DiagnosticLog::removeOldLogs(int keepDays)
{
    if (!s_installed)
        return;
    const QStringList removed =
        removeOldLogs(s_installed->m_logFolder, s_installed->m_exeName, keepDays, LocalClock::today());
    if (!removed.isEmpty())
        qDebug().noquote() << QStringLiteral("old logs removed: %1").arg(removed.size());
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
    const QDateTime now = LocalClock::now();
    const QByteArray line = formatLine(type, message, now);
    std::lock_guard<std::mutex> guard(m_writeLock);
    // Opened and closed per line, so the file can be read, moved or deleted while the program runs.
    QFile file(logFilePath(m_logFolder, m_exeName, now.date()));
    if (PrivateFiles::open(file, QIODevice::WriteOnly | QIODevice::Append))
        file.write(line);
}
