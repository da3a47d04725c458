#include "EndsWithTest.h"
#include "ProgramFolderFixture.h"
#include "XdoTool.h"

#include "core/ProgramFolder.h"
#include "modes/RandomRunTab.h"
#include "persistence/ResultDatabase.h"
#include "platform/fake/FakePlatform.h"
#include "ui/MainWindow.h"
#include "ui/PushButton.h"
#include "ui/TitleBar.h"
#include "ui/TrayIcon.h"
#include "ui/UserNotifier.h"
#include "widget/CommonServices.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>

namespace {

// The random trial tab, whose run the tray's menu starts and stops.
RandomRunTab *randomTab(MainWindow &window)
{
    return qobject_cast<RandomRunTab *>(window.tabWidget()->widget(2));
}

bool runActive(MainWindow &window)
{
    const RandomRun::State state = randomTab(window)->runState();
    return state != RandomRun::State::Idle && state != RandomRun::State::Ended;
}

// Shows the window and starts the random run from the tray's menu, as the user does; the caller checks
// QTest::currentTestFailed() after it.
void startRunFromTray(MainWindow &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TrayIcon *tray = window.trayIcon();
    QTRY_VERIFY(tray->shown());
    QCOMPARE(tray->runAction()->text(), QStringLiteral("开始自动试用"));
    tray->runAction()->trigger();
    QTRY_VERIFY(runActive(window));
}

// A message at the tray icon, as Qt shows it on a desktop without a notification service of its own.
bool trayMessageShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](QWidget *w) {
        return w->isVisible() && qstrcmp(w->metaObject()->className(), "QBalloonTip") == 0;
    });
}

// Lines of the X window tree below the tray host's panel: the icons it holds are reparented there.
int panelTreeLines()
{
    int lines = 0;
    for (const QString &id : xdotool({QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("trayer")})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QProcess tree;
        tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), id});
        tree.waitForFinished(10000);
        lines += tree.readAllStandardOutput().count('\n');
    }
    return lines;
}

} // namespace

// The tray on a real desktop: a standalone tray host (trayer) on the test's own display holds the program's icon,
// whose menu starts and stops the random run, shows the window and quits; closing the window while the run goes on
// puts it in the tray.
class TestTrayDesktop : public QObject
{
    Q_OBJECT

private:
    ProgramFolderFixture m_folder;
    FakePlatform &m_platform = m_folder.platform();
    QProcess m_trayHost;
    int m_emptyPanel = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        m_emptyPanel = panelTreeLines();
        endWithTest(m_trayHost);
        m_trayHost.start(QStringLiteral("trayer"),
                         {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                          QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                          QStringLiteral("--height"), QStringLiteral("32"), QStringLiteral("--SetDockType"),
                          QStringLiteral("true"), QStringLiteral("--transparent"), QStringLiteral("false")});
        QVERIFY2(m_trayHost.waitForStarted(), "trayer is missing");
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 30000);
        m_emptyPanel = panelTreeLines();

        // A stored category choice, and addresses that fail at once: the run starts and waits to retry.
        QString error;
        QVERIFY2(m_folder.start("[show]\ntitle=QuillfinchV5.4.2\nshowzhi=1\n"
                                "[main]\nlurl=http://127.0.0.1:1/login\nshouurl=http://127.0.0.1:1/list\n"
                                "[deid]\nid0=\xe5\xa5\xb3\xe8\xa3\x85&16\n",
                                &error),
                 qPrintable(error));
    }

    void init() { m_folder.keepSettings(); }
    void cleanup() { m_folder.restoreSettings(); }

    void cleanupTestCase()
    {
        m_trayHost.terminate();
        m_trayHost.waitForFinished(10000);
    }

    void iconSitsInTheTrayHost()
    {
        MainWindow window(m_folder.common());
        QTRY_VERIFY(window.trayIcon()->shown());
        QSystemTrayIcon *icon = window.trayIcon()->systemTrayIcon();
        QVERIFY(icon);
        QVERIFY(!icon->icon().isNull());
        QTRY_VERIFY(!icon->geometry().isEmpty());
        QTRY_VERIFY(panelTreeLines() > m_emptyPanel);
        QCOMPARE(icon->contextMenu(), window.trayIcon()->menu());
        QCOMPARE(icon->toolTip(),
                 QStringLiteral("Quillfinch：已停止\n今日成功 %1").arg(ResultDatabase::dailySuccess().value_or(-1)));
    }

    void menuStartsAndStopsTheRun()
    {
        MainWindow window(m_folder.common());
        startRunFromTray(window);
        if (QTest::currentTestFailed())
            return;
        TrayIcon *tray = window.trayIcon();
        QCOMPARE(window.tabWidget()->currentWidget(), randomTab(window));
        QCOMPARE(tray->runAction()->text(), QStringLiteral("停止自动试用"));
        QVERIFY2(!tray->systemTrayIcon()->toolTip().contains(QStringLiteral("已停止")),
                 qPrintable(tray->systemTrayIcon()->toolTip()));

        tray->runAction()->trigger();
        QCOMPARE(randomTab(window)->runState(), RandomRun::State::Ended);
        QCOMPARE(tray->runAction()->text(), QStringLiteral("开始自动试用"));
        QVERIFY(tray->systemTrayIcon()->toolTip().startsWith(QStringLiteral("Quillfinch：已停止")));
    }

    void closingWhileTheRunGoesOnHidesInTheTray()
    {
        MainWindow window(m_folder.common());
        startRunFromTray(window);
        if (QTest::currentTestFailed())
            return;
        TrayIcon *tray = window.trayIcon();

        // The window manager's close, the first time with a message at the icon.
        QVERIFY(!trayMessageShown());
        window.close();
        QVERIFY(!window.isVisible());
        QVERIFY(window.inTray());
        QTRY_VERIFY(trayMessageShown());

        tray->showAction()->trigger();
        QTRY_VERIFY(window.isVisible());
        QVERIFY(!window.inTray());

        // The title bar's close button does the same.
        QTest::mouseClick(window.titleWidget()->closeButton(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QVERIFY(window.inTray());

        // The run comes back to the screen before it clicks.
        emit randomTab(window)->runStateChanged(RandomRun::State::WalkingList, RandomRun::State::OpeningItem,
                                                RandomRun::Event::GridPauseOver);
        QTRY_VERIFY(window.isVisible());

        // With the run stopped, closing is the end again, not the tray.
        tray->runAction()->trigger();
        QVERIFY(!runActive(window));
        window.close();
        QVERIFY(!window.isVisible());
        QVERIFY(!window.inTray());
    }

    void undeliveredNotificationGoesToTheTray()
    {
        MainWindow window(m_folder.common());
        QTRY_VERIFY(window.trayIcon()->shown());
        QTRY_VERIFY(!trayMessageShown());
        m_platform.notifyResult = false;
        auto restore = qScopeGuard([this] { m_platform.notifyResult = true; });
        QVERIFY(window.notifier()->notice(RunNotice::RunEnded,
                                          QStringLiteral("<font size=5>没有可以试用的商品种类了</font>")));
        QTRY_VERIFY(trayMessageShown());
    }

    void refusedKeyFileIsToldThroughTheDesktop()
    {
        // A saved password sealed under a key that is there but refused: the settings read tells the user.
        QFile file(m_folder.homeFile(QStringLiteral("cxauto.xdv")));
        const QByteArray settings = [&file] {
            file.open(QIODevice::ReadOnly);
            const QByteArray text = file.readAll();
            file.close();
            return text;
        }();
        auto restore = qScopeGuard([&] {
            m_platform.refusedKey.clear();
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(settings);
            file.close();
        });
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray sealed = settings;
        const QByteArray password = "[main]\nlgpasswd=" + QByteArray("\x01sealed\x02").toBase64() + '\n';
        sealed.replace(QByteArray("[main]\n"), password);
        file.write(sealed);
        file.close();
        m_platform.refusedKey = QStringLiteral("/home/someone/.config/QuillfinchS/secret.key");
        m_platform.notifications.clear();
        // The message box that says the same waits for its button.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        closer.start(50);
        MainWindow window(m_folder.common());
        QTRY_COMPARE(m_platform.notifications.size(), 1);
        QCOMPARE(m_platform.notifications[0].title, QStringLiteral("Quillfinch：保存的密码无法使用"));
        QVERIFY(m_platform.notifications[0].text.contains(m_platform.refusedKey));
    }

    // Last: it runs the application's event loop to its end.
    void quitFromTheMenuEndsTheProgram()
    {
        MainWindow window(m_folder.common());
        startRunFromTray(window);
        if (QTest::currentTestFailed())
            return;
        TrayIcon *tray = window.trayIcon();
        // A run going on does not keep the program: quitting closes the window instead of hiding it.
        QTimer::singleShot(0, tray->quitAction(), &QAction::trigger);
        // Should the quit be refused, the loop still ends, with another code.
        QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(99); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.inTray());
    }
};

int main(int argc, char **argv)
{
    // The icon goes to the tray host on this display, not to a tray a session bus of the caller may offer.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QApplication app(argc, argv);
    TestTrayDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_traydesktop.moc"
