#include "core/DiagnosticLog.h"
#include "core/LocalClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <thread>

namespace {
QStringList s_forwarded;
void recordingHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    s_forwarded.append(message);
}
} // namespace

// Where the debug output goes, and the exact shape of a log line.
class TestDiagnosticLog : public QObject
{
    Q_OBJECT

private slots:
    void lineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("debug") << int(QtDebugMsg) << QByteArray("2014-06-04 10:15:30.042 [debug] 申请成功\r\n");
        QTest::newRow("warning") << int(QtWarningMsg) << QByteArray("2014-06-04 10:15:30.042 [warn-] 申请成功\r\n");
        QTest::newRow("critical has no space")
            << int(QtCriticalMsg) << QByteArray("2014-06-04 10:15:30.042 [Fatal]申请成功\r\n");
        QTest::newRow("fatal like critical")
            << int(QtFatalMsg) << QByteArray("2014-06-04 10:15:30.042 [Fatal]申请成功\r\n");
    }
    void lineFormat()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, expected);
        const QDateTime when(QDate(2014, 6, 4), QTime(10, 15, 30, 42));
        QCOMPARE(DiagnosticLog::formatLine(QtMsgType(type), QStringLiteral("申请成功"), when), expected);
    }

    void fileNamePerDate_data()
    {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("windows exe") << QStringLiteral("app.exe") << QDate(2014, 6, 4)
                                     << QStringLiteral("D/app.140604.log");
        QTest::newRow("no extension") << QStringLiteral("quillfinch") << QDate(2026, 12, 16)
                                      << QStringLiteral("D/quillfinch.261216.log");
        QTest::newRow("next day") << QStringLiteral("quillfinch") << QDate(2026, 12, 17)
                                  << QStringLiteral("D/quillfinch.261217.log");
    }
    void fileNamePerDate()
    {
        QFETCH(QString, exe);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(DiagnosticLog::logFilePath(QStringLiteral("D"), exe, date), expected);
    }

    void markerFiles_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::addColumn<bool>("dbgview");
        QTest::newRow("neither: nothing anywhere") << false << false;
        QTest::newRow("dbgview only") << false << true;
        QTest::newRow("debug only") << true << false;
        QTest::newRow("both") << true << true;
    }
    void markerFiles()
    {
        QFETCH(bool, debug);
        QFETCH(bool, dbgview);
        // Markers beside the settings, logs beside the data, as an installed program keeps them.
        QTemporaryDir markers;
        QTemporaryDir logs;
        if (debug)
            QFile(markers.filePath(QStringLiteral("debug"))).open(QIODevice::WriteOnly);
        if (dbgview)
            QFile(markers.filePath(QStringLiteral("dbgview"))).open(QIODevice::WriteOnly);
        s_forwarded.clear();

        DiagnosticLog log(markers.path(), logs.path(), QStringLiteral("quillfinch"), recordingHandler);
        log.handle(QtWarningMsg, QMessageLogContext(), QStringLiteral("line one"));
        log.handle(QtDebugMsg, QMessageLogContext(), QStringLiteral("line two"));

        QCOMPARE(s_forwarded.size(), dbgview ? 2 : 0);
        QFile file(DiagnosticLog::logFilePath(logs.path(), QStringLiteral("quillfinch"), QDate::currentDate()));
        QCOMPARE(file.exists(), debug);
        QVERIFY(!QFile::exists(
            DiagnosticLog::logFilePath(markers.path(), QStringLiteral("quillfinch"), QDate::currentDate())));
        if (debug) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = file.readAll().split('\n');
            QCOMPARE(lines.size(), 3);
            QVERIFY(lines[0].endsWith("[warn-] line one\r"));
            QVERIFY(lines[1].endsWith("[debug] line two\r"));
        }
    }

    void deletedFileIsCreatedAgain()
    {
        QTemporaryDir dir;
        QFile(dir.filePath(QStringLiteral("debug"))).open(QIODevice::WriteOnly);
        DiagnosticLog log(dir.path(), dir.path(), QStringLiteral("quillfinch"), nullptr);
        const QString name = DiagnosticLog::logFilePath(dir.path(), QStringLiteral("quillfinch"), QDate::currentDate());
        log.handle(QtDebugMsg, QMessageLogContext(), QStringLiteral("a"));
        QVERIFY(QFile::remove(name));
        log.handle(QtDebugMsg, QMessageLogContext(), QStringLiteral("b"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().endsWith("[debug] b\r\n"));
    }

    void logFileIsPrivate()
    {
        const mode_t oldMask = ::umask(002);
        QTemporaryDir dir;
        QFile(dir.filePath(QStringLiteral("debug"))).open(QIODevice::WriteOnly);
        DiagnosticLog log(dir.path(), dir.path(), QStringLiteral("quillfinch"), nullptr);
        log.handle(QtDebugMsg, QMessageLogContext(), QStringLiteral("a"));
        ::umask(oldMask);
        struct stat info
        {
        };
        const QString name = DiagnosticLog::logFilePath(dir.path(), QStringLiteral("quillfinch"), QDate::currentDate());
        QCOMPARE(::stat(name.toLocal8Bit().constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);
    }

    void twoThreadsNeverInterleave()
    {
        QTemporaryDir dir;
        QFile(dir.filePath(QStringLiteral("debug"))).open(QIODevice::WriteOnly);
        DiagnosticLog log(dir.path(), dir.path(), QStringLiteral("quillfinch"), nullptr);
        const QString longText(400, QLatin1Char('x'));
        const auto writer = [&](QChar mark) {
            for (int i = 0; i < 500; ++i)
                log.handle(QtDebugMsg, QMessageLogContext(), QString(mark) + longText + QString(mark));
        };
        std::thread a(writer, QLatin1Char('A'));
        std::thread b(writer, QLatin1Char('B'));
        a.join();
        b.join();
        QFile file(DiagnosticLog::logFilePath(dir.path(), QStringLiteral("quillfinch"), QDate::currentDate()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 1001);
        for (int i = 0; i < 1000; ++i) {
            const QByteArray &line = lines[i];
            const QByteArray body = line.mid(24 + 8); // time stamp, tag
            QVERIFY2(body == "A" + longText.toLatin1() + "A\r" || body == "B" + longText.toLatin1() + "B\r",
                     line.constData());
        }
    }

    // Kept: the last keepDays days by the date in the name, today included. Only this program's dated logs go.
    void oldLogsRemoved_data()
    {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("keepDays");
        QTest::addColumn<bool>("removed");
        const QString exe = QStringLiteral("quillfinch");
        // Today is 16 December 2026.
        QTest::newRow("today") << exe << "quillfinch.261216.log" << 14 << false;
        QTest::newRow("last day kept") << exe << "quillfinch.261203.log" << 14 << false;
        QTest::newRow("first day removed") << exe << "quillfinch.261202.log" << 14 << true;
        QTest::newRow("a year old") << exe << "quillfinch.251216.log" << 14 << true;
        QTest::newRow("across the new year") << exe << "quillfinch.261231.log" << 14 << false;
        QTest::newRow("one day kept: yesterday goes") << exe << "quillfinch.261215.log" << 1 << true;
        QTest::newRow("one day kept: today stays") << exe << "quillfinch.261216.log" << 1 << false;
        QTest::newRow("zero days keep today") << exe << "quillfinch.261216.log" << 0 << false;
        QTest::newRow("windows executable") << QStringLiteral("app.exe") << "app.261101.log" << 14 << true;
        QTest::newRow("another program's log") << exe << "other.261101.log" << 14 << false;
        QTest::newRow("name with a prefix") << exe << "xquillfinch.261101.log" << 14 << false;
        QTest::newRow("name in capitals") << exe << "QUILLFINCH.261101.log" << 14 << false;
        QTest::newRow("no such date") << exe << "quillfinch.261341.log" << 14 << false;
        QTest::newRow("letter among the digits") << exe << "quillfinch.26110a.log" << 14 << false;
        QTest::newRow("four-digit year") << exe << "quillfinch.20261101.log" << 14 << false;
        QTest::newRow("sign in the date") << exe << "quillfinch.+61101.log" << 14 << false;
        QTest::newRow("other extension") << exe << "quillfinch.261101.txt" << 14 << false;
        QTest::newRow("kept copy") << exe << "quillfinch.261101.log.bak" << 14 << false;
        QTest::newRow("mail log") << exe << "MailLog.txt" << 14 << false;
        QTest::newRow("settings") << exe << "cxauto.xdv" << 14 << false;
    }
    void oldLogsRemoved()
    {
        QFETCH(QString, exe);
        QFETCH(QString, name);
        QFETCH(int, keepDays);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        QVERIFY(QFile(dir.filePath(name)).open(QIODevice::WriteOnly));
        QCOMPARE(DiagnosticLog::removeOldLogs(dir.path(), exe, keepDays, QDate(2026, 12, 16)),
                 removed ? QStringList{name} : QStringList());
        QCOMPARE(QFile::exists(dir.filePath(name)), !removed);
    }

    // Only plain files: a folder or a link named like an old log stays, and so does what the link points to.
    void onlyPlainFilesRemoved()
    {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("keep.txt"));
        QVERIFY(QFile(target).open(QIODevice::WriteOnly));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("quillfinch.200101.log")));
        QVERIFY(QFile::link(target, dir.filePath(QStringLiteral("quillfinch.200102.log"))));
        QVERIFY(QFile(dir.filePath(QStringLiteral("quillfinch.200103.log"))).open(QIODevice::WriteOnly));
        QCOMPARE(DiagnosticLog::removeOldLogs(dir.path(), QStringLiteral("quillfinch"), 14, QDate(2026, 12, 16)),
                 QStringList{QStringLiteral("quillfinch.200103.log")});
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("quillfinch.200101.log"))).isDir());
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("quillfinch.200102.log"))).isSymLink());
        QVERIFY(QFile::exists(target));
    }

    // The file's date is the local clock's: a run over midnight writes two files.
    void dateOfTheLocalClock()
    {
        QTemporaryDir dir;
        QFile(dir.filePath(QStringLiteral("debug"))).open(QIODevice::WriteOnly);
        DiagnosticLog log(dir.path(), dir.path(), QStringLiteral("quillfinch"), nullptr);
        const auto moved = qScopeGuard([] { LocalClock::setOffsetForTests(0); });
        LocalClock::setOffsetForTests(10 * 86400);
        const QDate first = LocalClock::today();
        log.handle(QtDebugMsg, QMessageLogContext(), QStringLiteral("before midnight"));
        LocalClock::setOffsetForTests(11 * 86400);
        const QDate second = LocalClock::today();
        log.handle(QtDebugMsg, QMessageLogContext(), QStringLiteral("after midnight"));
        QVERIFY(first != second);
        QFile before(DiagnosticLog::logFilePath(dir.path(), QStringLiteral("quillfinch"), first));
        QFile after(DiagnosticLog::logFilePath(dir.path(), QStringLiteral("quillfinch"), second));
        QVERIFY(before.open(QIODevice::ReadOnly));
        QVERIFY(after.open(QIODevice::ReadOnly));
        QVERIFY(before.readAll().endsWith("[debug] before midnight\r\n"));
        QVERIFY(after.readAll().endsWith("[debug] after midnight\r\n"));
    }

    void installedOnceForTheRun()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        QFile(first.filePath(QStringLiteral("debug"))).open(QIODevice::WriteOnly);
        QFile(second.filePath(QStringLiteral("debug"))).open(QIODevice::WriteOnly);
        DiagnosticLog::installLog(first.path(), first.path(), QStringLiteral("quillfinch"));
        DiagnosticLog::installLog(second.path(), second.path(), QStringLiteral("quillfinch"));
        qDebug() << "installed";
        QVERIFY(QFile::exists(
            DiagnosticLog::logFilePath(first.path(), QStringLiteral("quillfinch"), QDate::currentDate())));
        QVERIFY(!QFile::exists(
            DiagnosticLog::logFilePath(second.path(), QStringLiteral("quillfinch"), QDate::currentDate())));
        qInstallMessageHandler(nullptr);

        // The installed log's folder, up to the local clock's today.
        const QString recent = QFileInfo(DiagnosticLog::logFilePath(first.path(), QStringLiteral("quillfinch"),
                                                                    LocalClock::today().addDays(-2)))
                                   .fileName();
        QVERIFY(QFile(first.filePath(recent)).open(QIODevice::WriteOnly));
        DiagnosticLog::removeOldLogs(3);
        QVERIFY(QFile::exists(first.filePath(recent)));
        const auto moved = qScopeGuard([] { LocalClock::setOffsetForTests(0); });
        LocalClock::setOffsetForTests(86400);
        DiagnosticLog::removeOldLogs(3);
        QVERIFY(!QFile::exists(first.filePath(recent)));
    }
};

QTEST_GUILESS_MAIN(TestDiagnosticLog)
#include "tst_diagnosticlog.moc"
