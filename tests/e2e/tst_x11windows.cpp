#include "XdoTool.h"

#include "platform/Platform.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <memory>

// The X11 window services against real windows under a window manager.
class TestX11Windows : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Platform> m_platform = Platform::createNative();
    std::vector<std::unique_ptr<QWidget>> m_windows;

    QWidget *open(const QString &title, int x)
    {
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(title);
        window->setGeometry(x, 100, 300, 200);
        window->show();
        // A loaded machine may take a while to map and paint a new window.
        if (!QTest::qWaitForWindowExposed(window.get(), 15000))
            return nullptr;
        m_windows.push_back(std::move(window));
        return m_windows.back().get();
    }

    // The window manager's stacking order, bottom to top (xprop from x11-utils).
    static QList<WId> stackingOrder()
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        xprop.waitForFinished(10000);
        const QString text = QString::fromUtf8(xprop.readAllStandardOutput());
        QList<WId> order;
        const auto ids = text.mid(text.indexOf(QLatin1Char('#')) + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &id : ids)
            order.append(WId(id.trimmed().toULongLong(nullptr, 16)));
        return order;
    }

private slots:
    void cleanup() { m_windows.clear(); }

    void foregroundWindowAndProcess()
    {
        QWidget *window = open(QStringLiteral("前台窗口 QF"), 50);
        QVERIFY(window);
        window->activateWindow();
        QTRY_COMPARE(m_platform->foregroundWindowTitle(), QStringLiteral("前台窗口 QF"));
        QCOMPARE(m_platform->foregroundProcessName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    }

    void raiseByTitle()
    {
        QVERIFY(open(QStringLiteral("QF lower"), 60));
        QWidget *lowerTwin = open(QStringLiteral("QF twin"), 120);
        QVERIFY(lowerTwin);
        QWidget *upperTwin = open(QStringLiteral("QF twin"), 180);
        QVERIFY(upperTwin);
        QWidget *top = open(QStringLiteral("QF top"), 240);
        QVERIFY(top);
        top->raise();
        top->activateWindow();
        QTRY_COMPARE(m_platform->foregroundWindowTitle(), QStringLiteral("QF top"));

        // The top-most window already has the title and is in front: it stays so.
        QVERIFY(m_platform->raiseWindowByTitle(QStringLiteral("QF top")));
        QCOMPARE(m_platform->foregroundWindowTitle(), QStringLiteral("QF top"));
        QVERIFY(!m_platform->raiseWindowByTitle(QStringLiteral("no such window")));

        QVERIFY(m_platform->raiseWindowByTitle(QStringLiteral("QF lower")));
        QCOMPARE(m_platform->foregroundWindowTitle(), QStringLiteral("QF lower"));
        // Now it is the top-most window; raising it again keeps it in front.
        QVERIFY(m_platform->raiseWindowByTitle(QStringLiteral("QF lower")));

        QVERIFY(m_platform->raiseWindowByTitle(QStringLiteral("QF twin")));
        // The upper twin is raised and becomes the active window, so the foreground check sees it.
        QTRY_VERIFY(upperTwin->isActiveWindow());
        QVERIFY(!lowerTwin->isActiveWindow());
        QCOMPARE(m_platform->foregroundWindowTitle(), QStringLiteral("QF twin"));
        QVERIFY(m_platform->raiseWindowByTitle(QStringLiteral("QF twin")));
        QVERIFY(upperTwin->isActiveWindow());
    }

    // Once raised, the program's window stays top-most; another program that the user activates then has the focus
    // while it stays below. Raising takes the focus back.
    void raiseTakesTheFocusBackFromAnotherProgram()
    {
        const QString ownTitle = QStringLiteral("QF own window");
        const QString otherTitle = QStringLiteral("QF other program");
        QWidget *own = open(ownTitle, 80);
        QVERIFY(own);
        QVERIFY(m_platform->raiseWindowByTitle(ownTitle));
        QTRY_VERIFY(own->isActiveWindow());

        QProcess other;
        other.start(QStringLiteral("xmessage"), {QStringLiteral("-title"), otherTitle, QStringLiteral("-geometry"),
                                                 QStringLiteral("+150+150"), QStringLiteral("another program")});
        auto stopOther = qScopeGuard([&other] {
            other.kill();
            other.waitForFinished(5000);
        });
        QTRY_COMPARE(windowsTitled(otherTitle).size(), 1);
        xdotool({QStringLiteral("windowactivate"), windowsTitled(otherTitle).constFirst()});
        QTRY_COMPARE(m_platform->foregroundWindowTitle(), otherTitle);
        QTRY_VERIFY(!own->isActiveWindow());
        // Ours is still the top of the stacking order although the focus is elsewhere.
        QTRY_COMPARE(stackingOrder().value(stackingOrder().size() - 1), own->winId());

        QVERIFY(m_platform->raiseWindowByTitle(ownTitle));
        QCOMPARE(m_platform->foregroundWindowTitle(), ownTitle);
        QCOMPARE(m_platform->foregroundProcessName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QVERIFY(m_platform->programInFront(ownTitle, QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
        QTRY_VERIFY(own->isActiveWindow());
    }
};

QTEST_MAIN(TestX11Windows)
#include "tst_x11windows.moc"
