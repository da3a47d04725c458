#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <QThread>

#include "EndsWithTest.h"
#include "EventLog.h"
#include "XdoTool.h"

#include <signal.h>
#include <sys/stat.h>

namespace {

// Polls until a window with this exact title exists (or, with gone, no longer exists).
bool waitForWindow(const QString &title, int limitMs, bool gone = false)
{
    QDeadlineTimer deadline(limitMs);
    do {
        if (windowsTitled(title).isEmpty() == gone)
            return true;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}

} // namespace

// The program as a user starts it: the single instance and the hand-over of later starts, the missing settings file,
// the database and the log.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    static inline const QByteArray kFrontLine =
        QByteArrayLiteral("quillfinch: already running; the running copy was asked to come to the front.\n");

    QTemporaryDir m_home;
    QTemporaryDir m_appData;
    QTemporaryDir m_lockDir;
    QTemporaryDir m_configHome;

    std::unique_ptr<QProcess> start(const QStringList &extra = {},
                                    QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("APPDATA"), m_appData.path());
        env.insert(QStringLiteral("QUILLFINCH_LOCK_DIR"), m_lockDir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_configHome.path());
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(channels);
        endWithTest(*process);
        process->start(QStringLiteral(QF_BIN_DIR "/quillfinch"),
                       QStringList{QStringLiteral("--home"), m_home.path()} + extra);
        return process;
    }

    struct Ended
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    // A later start of the program with the same folders, run to its end.
    Ended startAgain(const QStringList &extra = {})
    {
        auto process = start(extra, QProcess::SeparateChannels);
        Ended ended;
        // Within the hand-over's own limit and then some: a later start never waits for ever.
        if (!process->waitForFinished(60000))
            return ended;
        ended.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        ended.out = process->readAllStandardOutput();
        ended.err = process->readAllStandardError();
        return ended;
    }

    QString logPath() const
    {
        return m_home.filePath(QDate::currentDate().toString(QStringLiteral("'quillfinch'.yyMMdd'.log'")));
    }
    QString log() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    void writeConfig(const QString &text = QStringLiteral("[main]\nwaitwin=6\n"))
    {
        QFile file(m_home.filePath(QStringLiteral("cxauto.xdv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

private slots:
    void missingConfigShowsErrorAndEnds255()
    {
        QFile::remove(m_home.filePath(QStringLiteral("cxauto.xdv")));
        auto program = start();
        QVERIFY(waitForWindow(QStringLiteral("错误"), 30000));
        const QStringList boxes = windowsTitled(QStringLiteral("错误"));
        // No main window is ever shown.
        QVERIFY(windowsTitled(QStringLiteral("QuillfinchV5.4.2")).isEmpty());
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                                      boxes.first(), QStringLiteral("key"), QStringLiteral("Return")});
        QVERIFY(program->waitForFinished(30000));
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 255);
    }

    void runsOnceWithDatabaseAndLog()
    {
        writeConfig();
        QFile(m_home.filePath(QStringLiteral("debug"))).open(QIODevice::WriteOnly);
        auto first = start();
        QVERIFY(waitForWindow(QStringLiteral("QuillfinchV5.4.2"), 60000));

        // The database with its three tables and today's row.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(m_appData.filePath(QStringLiteral("QuillfinchS/mlauicens.dll")));
            QVERIFY(QFile::exists(db.databaseName()));
            QVERIFY(db.open());
            QSqlQuery tables(QStringLiteral("select count(*) from sqlite_master where name in "
                                            "('tbResult','tbUser','tberrans')"),
                             db);
            QVERIFY(tables.next());
            QCOMPARE(tables.value(0).toInt(), 3);
            QSqlQuery today(db);
            today.prepare(QStringLiteral("select mscu from tbResult where mdate=?"));
            today.addBindValue(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            QVERIFY(today.exec() && today.next());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        QVERIFY(QDir(m_home.filePath(QStringLiteral("image"))).exists());

        // The dated log fills.
        const QString log = m_home.filePath(QDate::currentDate().toString(QStringLiteral("'quillfinch'.yyMMdd'.log'")));
        QVERIFY(QFile::exists(log));
        QFile logFile(log);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        QVERIFY(logFile.readAll().contains("[debug] ms_zhiScrollY: 467\r\n"));

        // A second start hands its command line over and ends with 0; no second window shows.
        const Ended second = startAgain();
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(second.out, kFrontLine);
        QCOMPARE(windowsTitled(QStringLiteral("QuillfinchV5.4.2")).size(), 1);
        first->terminate();
        QVERIFY(first->waitForFinished(10000));
    }

    // A later start hands its command line to the running copy: the window comes back to the front, the random run
    // starts once and is not restarted, start-up options are ignored. A copy that does not answer leaves the later
    // start with an error, not waiting; once it is killed the next start runs, and is reached in its turn.
    void laterStartsHandTheirCommandLineOver()
    {
        writeConfig(QStringLiteral("[main]\nwaitwin=6\n[show]\nshowzhi=1\n[deid]\nid0=母婴玩具&10902\n"));
        QFile(m_home.filePath(QStringLiteral("debug"))).open(QIODevice::WriteOnly);
        QFile::remove(logPath());
        auto first = start();
        QVERIFY(waitForWindow(QStringLiteral("QuillfinchV5.4.2"), 60000));
        auto onFailure = qScopeGuard([this] { qWarning().noquote() << log().right(4000); });

        // Minimised, then asked for by a plain start.
        xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"),
                 windowsTitled(QStringLiteral("QuillfinchV5.4.2")).first()});
        QVERIFY(waitForWindow(QStringLiteral("QuillfinchV5.4.2"), 10000, true));
        const Ended plain = startAgain();
        QCOMPARE(plain.exitCode, 0);
        QCOMPARE(plain.out, kFrontLine);
        QVERIFY(waitForWindow(QStringLiteral("QuillfinchV5.4.2"), 10000));
        QTRY_COMPARE_WITH_TIMEOUT(xdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")}),
                                  QStringLiteral("QuillfinchV5.4.2"), 10000);
        // Each later start gives --home, which only the start itself takes: the running copy says so once per start,
        // right before it acts on the rest of that start's command line.
        const QString homeIgnored = QString::fromUtf8(EventLine::OptionIgnored).arg(QStringLiteral("home"));
        QTRY_COMPARE_WITH_TIMEOUT(EventLog(log()).count(homeIgnored), 1, 10000);

        // The random run starts with the stored choice; asked again, it goes on as it is.
        const auto runStarts = [this] { return EventLog(log()).stateChangeCount({}, RandomRun::Event::Start); };
        const Ended random = startAgain({QStringLiteral("--start-random")});
        QCOMPARE(random.exitCode, 0);
        QCOMPARE(random.out, QByteArray("quillfinch: already running; the running copy was asked to come to the front "
                                        "and start the random trial.\n"));
        QTRY_COMPARE_WITH_TIMEOUT(runStarts(), 1, 30000);
        QCOMPARE(startAgain({QStringLiteral("--start-random")}).exitCode, 0);
        // A plain start after it: once the running copy has acted on that one, it has acted on the one before.
        QCOMPARE(startAgain().exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(EventLog(log()).count(homeIgnored), 4, 30000);
        QCOMPARE(runStarts(), 1);

        // A copy that holds the lock and does not answer: an error and 1, within the hand-over's limit.
        ::kill(pid_t(first->processId()), SIGSTOP);
        const Ended unanswered = startAgain();
        QCOMPARE(unanswered.exitCode, 1);
        QVERIFY(unanswered.out.isEmpty());
        QVERIFY2(unanswered.err.contains("quillfinch: another copy holds the single-instance lock but does not answer"),
                 unanswered.err.constData());

        // Killed outright, it leaves its lock and socket behind: the next start runs and listens in their place.
        ::kill(pid_t(first->processId()), SIGKILL);
        QVERIFY(first->waitForFinished(10000));
        QVERIFY(waitForWindow(QStringLiteral("QuillfinchV5.4.2"), 10000, true));
        QVERIFY(QFile::exists(m_lockDir.filePath(QStringLiteral("quillfinch.socket"))));
        auto next = start();
        QVERIFY(waitForWindow(QStringLiteral("QuillfinchV5.4.2"), 60000));
        const Ended reached = startAgain();
        QCOMPARE(reached.exitCode, 0);
        QCOMPARE(reached.out, kFrontLine);
        next->terminate();
        QVERIFY(next->waitForFinished(10000));
        onFailure.dismiss();
    }

    void titleComesFromSettings()
    {
        writeConfig(QStringLiteral("[show]\ntitle=试用助手 QF\n"));
        auto program = start();
        QVERIFY(waitForWindow(QStringLiteral("试用助手 QF"), 60000));
        program->terminate();
        QVERIFY(program->waitForFinished(10000));
    }

    // Run under a umask that lets the group write: what the program creates stays its user's alone, and a
    // password an older version left readable is protected once the program has read it.
    void privateFilesAndNoReadablePassword()
    {
        const QByteArray legacy = QByteArray("old-secret").toBase64();
        writeConfig(QStringLiteral("[main]\nlgpasswd=%1\n[mail]\npasswd=%1\n").arg(QString::fromLatin1(legacy)));
        QFile(m_home.filePath(QStringLiteral("debug"))).open(QIODevice::WriteOnly);
        QDir(m_home.filePath(QStringLiteral("image"))).removeRecursively();
        const mode_t oldMask = ::umask(002);
        auto program = start();
        ::umask(oldMask);
        QVERIFY(waitForWindow(QStringLiteral("QuillfinchV5.4.2"), 60000));
        program->terminate();
        QVERIFY(program->waitForFinished(10000));

        const auto mode = [](const QString &path) {
            struct stat info
            {
            };
            return ::stat(path.toLocal8Bit().constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
        };
        QCOMPARE(mode(m_home.filePath(QStringLiteral("image"))), 0700);
        QCOMPARE(mode(m_home.filePath(QDate::currentDate().toString(QStringLiteral("'quillfinch'.yyMMdd'.log'")))),
                 0600);
        QCOMPARE(mode(m_appData.filePath(QStringLiteral("QuillfinchS"))), 0700);
        QCOMPARE(mode(m_appData.filePath(QStringLiteral("QuillfinchS/mlauicens.dll"))), 0600);
        QCOMPARE(mode(m_configHome.filePath(QStringLiteral("QuillfinchS"))), 0700);
        QCOMPARE(mode(m_configHome.filePath(QStringLiteral("QuillfinchS/secret.key"))), 0600);

        QFile settings(m_home.filePath(QStringLiteral("cxauto.xdv")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray text = settings.readAll();
        QVERIFY2(!text.contains(legacy), text.constData());
        QVERIFY(!text.contains("old-secret"));
    }

    // --help and --version need no display: they are answered before the GUI application exists, even with the
    // toolkit's own options before them.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("display");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << false << 0
                                 << QByteArray("quillfinch 5.4.2\n");
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << false << 0 << QByteArray("--home <DIR>");
        QTest::newRow("help names the program")
            << QStringList{QStringLiteral("-h")} << false << 0 << QByteArray("Usage: quillfinch [options]");
        QTest::newRow("short version") << QStringList{QStringLiteral("-v")} << false << 0
                                       << QByteArray("quillfinch 5.4.2\n");
        QTest::newRow("version after a toolkit option")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--version")} << false
            << 0 << QByteArray("quillfinch 5.4.2\n");
        QTest::newRow("home not a folder")
            << QStringList{QStringLiteral("--home"), QStringLiteral("/nonexistent/qf")} << true << 2 << QByteArray();
        // -reverse holds a 'v': read as compacted short options it would be taken for -v.
        QTest::newRow("toolkit option is no version")
            << QStringList{QStringLiteral("-reverse"), QStringLiteral("--home"), QStringLiteral("/nonexistent/qf")}
            << true << 2 << QByteArray();
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--no-such-option")} << true << 2 << QByteArray();
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, display);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, output);
        QProcess program;
        if (!display) {
            // The X platform without a display aborts the GUI application's construction.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            program.setProcessEnvironment(env);
        }
        program.start(QStringLiteral(QF_BIN_DIR "/quillfinch"), arguments);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        QVERIFY(program.readAllStandardOutput().contains(output));
    }

    // A copy laid out like the package (bin/quillfinch, share/quillfinch) keeps nothing beside itself: the default
    // settings are copied into the user's config folder, where the marker files are read, and the captures, the
    // log and the database go to the user's data folder.
    void installedCopyKeepsFilesInUserFolders()
    {
        QTemporaryDir root;
        QTemporaryDir user;
        const QString bin = root.filePath(QStringLiteral("bin"));
        const QString shared = root.filePath(QStringLiteral("share/quillfinch"));
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(shared));
        QVERIFY(QFile::copy(QStringLiteral(QF_BIN_DIR "/quillfinch"), bin + QStringLiteral("/quillfinch")));
        for (const char *name : {"cxauto.xdv", "geans.xde"})
            QVERIFY(QFile::copy(QStringLiteral(QF_FIXTURES_DIR "/../../resources/") + QLatin1String(name),
                                shared + u'/' + QLatin1String(name)));
        const QString config = user.filePath(QStringLiteral("config/QuillfinchS"));
        const QString data = user.filePath(QStringLiteral("data/QuillfinchS"));
        QVERIFY(QDir().mkpath(config));
        QFile(config + QStringLiteral("/debug")).open(QIODevice::WriteOnly);

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("APPDATA"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), user.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), user.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("QUILLFINCH_LOCK_DIR"), m_lockDir.path());
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        endWithTest(program);
        program.start(bin + QStringLiteral("/quillfinch"), QStringList());
        QVERIFY(waitForWindow(QStringLiteral("QuillfinchV5.4.2"), 60000));
        program.terminate();
        QVERIFY(program.waitForFinished(10000));

        const auto mode = [](const QString &path) {
            struct stat info
            {
            };
            return ::stat(path.toLocal8Bit().constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
        };
        QCOMPARE(mode(config), 0700);
        QCOMPARE(mode(config + QStringLiteral("/cxauto.xdv")), 0600);
        QCOMPARE(mode(data), 0700);
        QCOMPARE(mode(data + QStringLiteral("/image")), 0700);
        QCOMPARE(mode(data + QStringLiteral("/mlauicens.dll")), 0600);
        const QString log = data + QDate::currentDate().toString(QStringLiteral("'/quillfinch'.yyMMdd'.log'"));
        QCOMPARE(mode(log), 0600);
        QVERIFY(!QFile::exists(config + QDate::currentDate().toString(QStringLiteral("'/quillfinch'.yyMMdd'.log'"))));
        // Nothing written beside the program.
        QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("quillfinch")});
        QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{QStringLiteral("cxauto.xdv"), QStringLiteral("geans.xde")}));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
