#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

// Routes the program's debug output: to a dated log file when the marker file "debug" exists in the marker
// folder, to the previous handler (the debugger output) when "dbgview" exists, nowhere otherwise. A portable
// program keeps markers and logs in one folder; an installed one, markers beside its settings and logs beside
// its data.
class DiagnosticLog
{
public:
    DiagnosticLog(const QString &markerFolder, const QString &logFolder, const QString &executableName,
                  QtMessageHandler previous);

    // Installs the process-wide handler once; a second call does nothing.
    static void installLog(const QString &markerFolder, const QString &logFolder, const QString &executableName);

    bool fileLogOn() const { return m_fileLog; }
    bool debuggerOn() const { return m_debugger; }

    void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    // "<folder>/<executable name without .exe>.yyMMdd.log"
    static QString logFilePath(const QString &logFolder, const QString &executableName, const QDate &date);
    // "yyyy-MM-dd hh:mm:ss.zzz [tag] message\r\n"
    static QByteArray formatLine(QtMsgType type, const QString &message, const QDateTime &when);

    // Removes this program's dated logs of days before the last keepDays (today is one of them), judged by the date
    // in the file name; any other file stays. Returns the names removed.
    static QStringList removeOldLogs(const QString &logFolder, const QString &executableName, int keepDays,
                                     const QDate &today);
    // The same in the installed log's folder, up to LocalClock's today; nothing before installLog.
    static void removeOldLogs(int keepDays);

private:
    QString m_logFolder;
    QString m_exeName;
    QtMessageHandler m_previous;
    bool m_fileLog;
    bool m_debugger;
    std::mutex m_writeLock; // two threads never interleave a line
};
