#include "platform/Platform.h"

#include <QApplication>
#include <QFileInfo>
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
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        m_windows.push_back(std::move(window));
        return m_windows.back().get();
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

        // The top-most window already has the title: nothing to do.
        QTRY_VERIFY(!m_platform->raiseWindowByTitle(QStringLiteral("QF top")));
        QVERIFY(!m_platform->raiseWindowByTitle(QStringLiteral("no such window")));

        QVERIFY(m_platform->raiseWindowByTitle(QStringLiteral("QF lower")));
        // Now it is the top-most window, so a second raise does nothing.
        QTRY_VERIFY(!m_platform->raiseWindowByTitle(QStringLiteral("QF lower")));

        QVERIFY(m_platform->raiseWindowByTitle(QStringLiteral("QF twin")));
        // The upper twin is raised and becomes the active window, so the foreground check sees it.
        QTRY_VERIFY(upperTwin->isActiveWindow());
        QVERIFY(!lowerTwin->isActiveWindow());
        QCOMPARE(m_platform->foregroundWindowTitle(), QStringLiteral("QF twin"));
        QTRY_VERIFY(!m_platform->raiseWindowByTitle(QStringLiteral("QF twin")));
    }
};

QTEST_MAIN(TestX11Windows)
#include "tst_x11windows.moc"
