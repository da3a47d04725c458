#include "EndsWithTest.h"

#include "core/Settings.h"
#include "platform/x11/DesktopNotifications.h"
#include "platform/x11/X11Platform.h"
#include "ui/UserNotifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// A session bus of the test's own, started before the application connects to one: no service on it can be
// started on demand, so the test alone decides who answers.
class PrivateBus
{
public:
    bool start()
    {
        QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write(
            QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                           "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                           "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                           "</busconfig>\n")
                .arg(m_folder.path())
                .toUtf8());
        config.close();
        int out[2];
        if (pipe(out) != 0)
            return false;
        const QByteArray configOption = "--config-file=" + config.fileName().toLocal8Bit();
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execlp("dbus-daemon", "dbus-daemon", configOption.constData(), "--nofork", "--print-address=1", nullptr);
            _exit(127);
        }
        close(out[1]);
        QByteArray address;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            address += c;
        close(out[0]);
        if (address.isEmpty())
            return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        return true;
    }

    ~PrivateBus()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    QTemporaryDir m_folder;
    pid_t m_pid = -1;
};

// A notification service that takes its calls on the GUI thread: while that thread waits for its own Notify
// call, this one cannot answer.
class SilentService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    int calls = 0;

public slots:
    uint Notify(const QString &, uint, const QString &, const QString &, const QString &, const QStringList &,
                const QVariantMap &, int)
    {
        return uint(++calls);
    }
};

} // namespace

// Notifications through a real notification daemon (dunst) on a private session bus: the run's event told twice
// within ten minutes reaches the daemon once, and with no service, or one that does not answer, nothing hangs.
class TestDesktopNotify : public QObject
{
    Q_OBJECT

private:
    X11Platform m_platform;
    QProcess m_daemon;
    QProcess m_monitor;
    QTemporaryDir m_home;
    Settings m_settings{m_home.path(), m_platform}; // notifications on, as by default

private slots:
    void initTestCase() { QVERIFY(QDBusConnection::sessionBus().isConnected()); }

    void cleanupTestCase()
    {
        for (QProcess *process : {&m_monitor, &m_daemon}) {
            process->terminate();
            process->waitForFinished(10000);
        }
    }

    void noServiceIsNoWait()
    {
        QVERIFY(desktopnotifications::sessionBusKnown());
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
        QVERIFY(!m_platform.notify(QStringLiteral("Quillfinch"), QStringLiteral("nobody")));
        UserNotifier notifier(m_platform, m_settings);
        QVERIFY(!notifier.notice(RunNotice::Verification, QStringLiteral("nobody")));
    }

    void serviceThatDoesNotAnswerIsLeft()
    {
        SilentService silent;
        QDBusConnection other = QDBusConnection::connectToBus(
            QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("silent"));
        QVERIFY(other.isConnected());
        QVERIFY(other.registerObject(kPath, &silent, QDBusConnection::ExportAllSlots));
        QVERIFY(other.registerService(kService));
        QVERIFY(!m_platform.notify(QStringLiteral("Quillfinch"), QStringLiteral("unanswered")));
        // The call did reach it: it answers once the thread is free, too late.
        QTRY_COMPARE(silent.calls, 1);
        other.unregisterService(kService);
        other.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("silent"));
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
    }

    void sameEventTwiceReachesTheDaemonOnce()
    {
        endWithTest(m_daemon);
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(QStringLiteral("dunst"), {});
        QVERIFY2(m_daemon.waitForStarted(), "dunst is missing");
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(kService), 30000);

        // Every Notify on the bus, whoever sends it; ready once it has become a monitor.
        endWithTest(m_monitor);
        m_monitor.start(
            QStringLiteral("dbus-monitor"),
            {QStringLiteral("--address"), QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
             QStringLiteral("type='method_call',interface='org.freedesktop.Notifications',member='Notify'")});
        QVERIFY2(m_monitor.waitForStarted(), "dbus-monitor is missing");
        QByteArray seen;
        QTRY_VERIFY_WITH_TIMEOUT((seen += m_monitor.readAllStandardOutput()).contains("member=NameLost"), 30000);

        UserNotifier notifier(m_platform, m_settings);
        const QString words = QStringLiteral("<font color=red size=5>淘宝要求安全验证,请在窗口中完成</font>");
        QVERIFY(notifier.notice(RunNotice::Verification, words));
        QVERIFY(!notifier.notice(RunNotice::Verification, words));
        QVERIFY(notifier.notice(RunNotice::DailyCap, QStringLiteral("今天的申请成功数已到上限")));

        // The bus keeps the order: once the second kind has passed, a repeat of the first would have too.
        const QByteArray capTitle = QStringLiteral("Quillfinch：今日申请已达上限").toUtf8();
        QTRY_VERIFY_WITH_TIMEOUT((seen += m_monitor.readAllStandardOutput()).contains(capTitle), 30000);
        QCOMPARE(seen.count("member=Notify"), 2);
        QCOMPARE(seen.count(QStringLiteral("Quillfinch：需要您完成页面验证").toUtf8()), 1);
        QVERIFY(seen.contains("string \"Quillfinch\""));
        QVERIFY(seen.contains(QStringLiteral("string \"淘宝要求安全验证,请在窗口中完成\"").toUtf8()));
        QVERIFY(!seen.contains("<font"));
    }
};

int main(int argc, char **argv)
{
    PrivateBus bus;
    if (!bus.start()) {
        fprintf(stderr, "no private session bus: dbus-daemon did not start\n");
        return 1;
    }
    QApplication app(argc, argv);
    TestDesktopNotify test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopnotify.moc"
