
#include "ProgramFolderFixture.h"
#include "automation/ClickWorker.h"
#include "core/Settings.h"
#include "modes/AccountSyncTab.h"
#include "modes/ManualTrialTab.h"
#include "persistence/ResultDatabase.h"
#include "platform/fake/FakePlatform.h"
#include "ui/AboutUsDialog.h"
#include "ui/HelpDialog.h"
#include "ui/MainWindow.h"
#include "ui/PrizePanel.h"
#include "ui/PushButton.h"
#include "ui/ResellerDialog.h"
#include "ui/TitleBar.h"
#include "ui/ToolBar.h"
#include "ui/ToolButton.h"
#include "widget/SettingsDialog.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QWebEngineView>

#include <atomic>
#include <optional>

// The fake desktop, counting how often the program asks which program is in front.
class FrontCountingPlatform : public FakePlatform
{
public:
    QString foregroundProcessName() override
    {
        ++frontChecks;
        return FakePlatform::foregroundProcessName();
    }
    std::atomic<int> frontChecks{0};
};

// The shell around the trial tabs: main window, title bar buttons, tool bar and the information dialogs.
class TestUiShell : public QObject
{
    Q_OBJECT

private:
    FrontCountingPlatform m_platform;
    ProgramFolderFixture m_folder{m_platform};
    static constexpr const char *kSettingsFile = "[show]\ntitle=QuillfinchV5.4.2\n";

    void writeSettings(const QByteArray &text) { QVERIFY(m_folder.writeSettings(text)); }

    template <typename T> static QList<T *> visibleDialogs(QObject *parent)
    {
        QList<T *> found;
        for (T *dialog : parent->findChildren<T *>(Qt::FindDirectChildrenOnly))
            if (dialog->isVisible())
                found.append(dialog);
        return found;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_folder.start(kSettingsFile, &error), qPrintable(error));
    }

    void init() { m_platform.clearCalls(); }
    // Each test's settings go back when it ends.
    void cleanup() { writeSettings(kSettingsFile); }

    // ---- main window ----

    void mainWindowBuildsTheShell()
    {
        MainWindow window(m_folder.common());
        QVERIFY(window.started());
        QCOMPARE(window.windowTitle(), QStringLiteral("QuillfinchV5.4.2"));
        QCOMPARE(window.titleWidget()->title(), QStringLiteral("QuillfinchV5.4.2"));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window.titleWidget()->height(), 20);
        QCOMPARE(window.toolWidget()->height(), 70);
        QVERIFY(window.countLabel() && window.tipLabel() && window.posLabel());
        QCOMPARE(window.countLabel(), window.toolWidget()->countLabel());
        QCOMPARE(window.countLabel()->text(), QStringLiteral("<font size=5>成功次数:%1 失败次数:0</font>")
                                                  .arg(ResultDatabase::dailySuccess().value_or(0)));
        QVERIFY(window.tipLabel()->text().isEmpty());
        QVERIFY(window.tabWidget()->styleSheet().contains(QLatin1String("QTabBar::tab:selected")));
        QVERIFY(window.mouseWorker());
        QVERIFY(window.mouseWorker()->thread() != window.thread());
        QVERIFY(window.mouseWorker()->thread()->isRunning());

        // The position line follows the pointer every 500 ms.
        QCursor::setPos(123, 45);
        const QPoint pos = QCursor::pos();
        QTRY_COMPARE_WITH_TIMEOUT(
            window.posLabel()->text(),
            QStringLiteral("<font size=4 color='white'><B>鼠标当前坐标X:%1 Y:%2</B></font>").arg(pos.x()).arg(pos.y()),
            3000);
    }

    void selectTabEmitsForTheRandomTabOnly_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("emitted");
        QTest::newRow("manual tab") << 0 << QStringList{};
        QTest::newRow("sync tab") << 1 << QStringList{};
        QTest::newRow("random tab") << 2 << QStringList{QStringLiteral("init"), QStringLiteral("show")};
    }
    void selectTabEmitsForTheRandomTabOnly()
    {
        QFETCH(int, index);
        QFETCH(QStringList, emitted);
        MainWindow window(m_folder.common());
        QStringList order;
        connect(&window, &MainWindow::randomTipReset, this, [&order] { order << QStringLiteral("init"); });
        connect(&window, &MainWindow::randomListPageWanted, this, [&order] { order << QStringLiteral("show"); });
        window.slotSelectTab(index);
        QCOMPARE(order, emitted);
    }

    // A tab not shown yet gets its web view once the first page has loaded, or as soon as it is selected.
    void hiddenTabGetsItsViewLater()
    {
        // The window reads its settings from the file. The login address is refused at once: the first load ends
        // quickly.
        writeSettings("[show]\ntitle=QuillfinchV5.4.2\nshowzhi=1\n[main]\nlurl=http://127.0.0.1:1/\n");
        auto restore = qScopeGuard([this] { writeSettings(kSettingsFile); });
        {
            MainWindow window(m_folder.common());
            QWidget *random = window.tabWidget()->widget(2);
            QVERIFY(window.tabWidget()->widget(0)->findChild<QWebEngineView *>());
            QVERIFY(!random->findChild<QWebEngineView *>());
            QTRY_VERIFY_WITH_TIMEOUT(random->findChild<QWebEngineView *>(), 30000);
        }
        // Selected before the first page has loaded: its view is made and shown with it.
        MainWindow window(m_folder.common());
        window.show();
        QWidget *random = window.tabWidget()->widget(2);
        window.tabWidget()->setCurrentIndex(2);
        auto *view = random->findChild<QWebEngineView *>();
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible());
    }

    void tabChangeReachesSelectTab()
    {
        MainWindow window(m_folder.common());
        QStringList order;
        connect(&window, &MainWindow::randomTipReset, this, [&order] { order << QStringLiteral("init"); });
        connect(&window, &MainWindow::randomListPageWanted, this, [&order] { order << QStringLiteral("show"); });
        QTabWidget *tabs = window.tabWidget();
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QStringLiteral("手动试用"));
        QVERIFY(qobject_cast<ManualTrialTab *>(tabs->widget(0)));
        QCOMPARE(tabs->tabText(1), QStringLiteral("多账户自动试用"));
        QCOMPARE(tabs->widget(1), window.syncTab());
        // A stand-in for the random trial tab after the sync tab.
        tabs->addTab(new QWidget, QStringLiteral("随机自动试用"));
        tabs->setCurrentIndex(1);
        tabs->setCurrentIndex(0);
        QVERIFY(order.isEmpty());
        tabs->setCurrentIndex(2);
        QCOMPARE(order, (QStringList{QStringLiteral("init"), QStringLiteral("show")}));
        tabs->setCurrentIndex(1);
        QCOMPARE(order.size(), 2);

        // The sync tab's list brings the manual tab to the front.
        tabs->setCurrentIndex(2);
        emit window.syncTab()->addressListReady({QStringLiteral("http://127.0.0.1/a")});
        QCOMPARE(tabs->currentIndex(), 0);
    }

    void escapeKeepsTheTabPages()
    {
        MainWindow window(m_folder.common());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *page = window.syncTab();
        window.tabWidget()->setCurrentWidget(page);
        QVERIFY(page->isVisible());
        QTest::keyClick(page, Qt::Key_Escape);
        QVERIFY(page->isVisible());
    }

    void closingMidSequenceStopsTheWorker()
    {
        auto window = std::make_unique<MainWindow>(m_folder.common());
        ClickWorker *worker = window->mouseWorker();
        QThread *thread = worker->thread();
        QSignalSpy finished(worker, &ClickWorker::manualApplyFinished);
        QSignalSpy threadEnded(thread, &QThread::finished);
        // The fake desktop never has the program in front, so the sequence waits until it is stopped; it is in
        // that wait once it has looked for the program in front.
        worker->setSecondMs(10);
        const int checksBefore = m_platform.frontChecks;
        QMetaObject::invokeMethod(
            worker, [worker, settings = MouseSettings::from(m_folder.settings())] { worker->runManualApply(settings); },
            Qt::QueuedConnection);
        QTRY_VERIFY(m_platform.frontChecks > checksBefore);
        QVERIFY(thread->isRunning());
        window.reset();
        QCOMPARE(threadEnded.size(), 1);
        QCOMPARE(finished.size(), 0); // a stopped sequence has no result
    }

    void quitDoesNotHangOnAStuckWorker()
    {
        auto window = std::make_unique<MainWindow>(m_folder.common());
        QThread *thread = window->mouseWorker()->thread();
        // A call that ignores the stop request, as a system call that never returns would.
        auto entered = std::make_shared<QSemaphore>();
        auto release = std::make_shared<QSemaphore>();
        QMetaObject::invokeMethod(
            window->mouseWorker(),
            [entered, release] {
                entered->release();
                release->acquire();
            },
            Qt::QueuedConnection);
        QVERIFY(entered->tryAcquire(1, 5000));
        window.reset(); // gives up at its deadline
        QVERIFY(thread->isRunning());
        release->release();
        QTRY_VERIFY(thread->isFinished());
    }

    void minimizeButtonMinimizes()
    {
        MainWindow window(m_folder.common());
        window.show();
        QSignalSpy minimized(window.titleWidget(), &TitleBar::sigShowMin);
        QTest::mouseClick(window.titleWidget()->minButton(), Qt::LeftButton);
        QCOMPARE(minimized.size(), 1);
        QTRY_VERIFY(window.windowState() & Qt::WindowMinimized);
    }

    // ---- title bar buttons ----

    void titleButtonsUseTheirStrips()
    {
        TitleBar title;
        QCOMPARE(title.minButton()->size(), QSize(33, 22));
        QCOMPARE(title.closeButton()->size(), QSize(47, 22));
        PushButton missing(QStringLiteral(":/image/sysButton/none.png"));
        QCOMPARE(missing.size(), QSize(0, 0));
    }

    void pushButtonTakesTheLeftButtonOnly_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("stateWhilePressed");
        QTest::newRow("left") << Qt::LeftButton << 1 << 2;
        QTest::newRow("right") << Qt::RightButton << 0 << 0;
        QTest::newRow("middle") << Qt::MiddleButton << 0 << 0;
    }
    void pushButtonTakesTheLeftButtonOnly()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, clicks);
        QFETCH(int, stateWhilePressed);
        PushButton push(QStringLiteral(":/image/sysButton/close_button.png"));
        QSignalSpy clicked(&push, &QPushButton::clicked);
        QTest::mousePress(&push, button);
        QCOMPARE(push.state(), stateWhilePressed);
        // Released far outside the button: a left press still clicks.
        QTest::mouseRelease(&push, button, {}, QPoint(500, 500));
        QCOMPARE(clicked.size(), clicks);
        if (clicks)
            QCOMPARE(push.state(), 1);
    }

    // ---- tool bar ----

    void toolBarButtons_data()
    {
        QTest::addColumn<int>("showReseller");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("no reseller button")
            << 0
            << QStringList{QStringLiteral("使用介绍"), QStringLiteral("功能设置"), QStringLiteral("有奖参与"),
                           QStringLiteral("统计"), QStringLiteral("关于软件")};
        QTest::newRow("with reseller button")
            << 1 << QStringList{QStringLiteral("使用介绍"), QStringLiteral("代理合作"), QStringLiteral("功能设置"),
                                QStringLiteral("有奖参与"), QStringLiteral("统计"),     QStringLiteral("关于软件")};
    }
    void toolBarButtons()
    {
        QFETCH(int, showReseller);
        QFETCH(QStringList, texts);
        m_folder.settings().set<Settings::Field::showResellerButton>(showReseller);
        ToolBar tools(m_folder.settings(), m_folder.common());
        QStringList shown;
        for (ToolButton *button : tools.buttons()) {
            shown << button->text();
            QCOMPARE(button->height(), 70);
        }
        QCOMPARE(shown, texts);
    }

    void toolButtonHighlight()
    {
        ToolButton button(QStringLiteral(":/image/title/set.png"), nullptr, 70);
        const auto alpha = [&button] { return button.palette().color(QPalette::Window).alpha(); };
        QSignalSpy clicked(&button, &ToolButton::myToolClicked);
        QCOMPARE(button.height(), 70);
        QCOMPARE(alpha(), 0);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&button, &enter);
        QCOMPARE(alpha(), 120);
        QTest::mousePress(&button, Qt::LeftButton);
        QCOMPARE(alpha(), 180);
        QCOMPARE(clicked.size(), 0);
        QTest::mouseRelease(&button, Qt::LeftButton);
        QCOMPARE(alpha(), 120);
        QCOMPARE(clicked.size(), 1);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        QCOMPARE(alpha(), 0);
        QCOMPARE(button.palette().color(QPalette::Window).rgb(), QColor(255, 193, 37).rgb());
        // A release without a press on the button is no click.
        QTest::mouseRelease(&button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
    }

    void toolButtonOpensIndependentDialogs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("introduction") << QStringLiteral("使用介绍") << QStringLiteral("使用说明");
        QTest::newRow("reseller") << QStringLiteral("代理合作") << QStringLiteral("代理合作");
        QTest::newRow("settings") << QStringLiteral("功能设置") << QStringLiteral("功能设置");
        QTest::newRow("prize") << QStringLiteral("有奖参与") << QStringLiteral("有奖参与");
        QTest::newRow("statistics") << QStringLiteral("统计") << QStringLiteral("统计");
        QTest::newRow("about") << QStringLiteral("关于软件") << QStringLiteral("关于软件");
    }
    void toolButtonOpensIndependentDialogs()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        m_folder.settings().set<Settings::Field::showResellerButton>(1);
        ToolBar tools(m_folder.settings(), m_folder.common());
        tools.show();
        ToolButton *button = nullptr;
        for (ToolButton *candidate : tools.buttons())
            if (candidate->text() == text)
                button = candidate;
        QVERIFY(button);

        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::RightButton); // any mouse button
        const QList<QDialog *> dialogs = visibleDialogs<QDialog>(&tools);
        QCOMPARE(dialogs.size(), 2);
        QVERIFY(dialogs.at(0) != dialogs.at(1));
        for (QDialog *dialog : dialogs) {
            QCOMPARE(dialog->windowTitle(), title);
            QVERIFY(!dialog->isModal());
            QVERIFY(dialog->isWindow());
        }
        // Closing one leaves the other open.
        dialogs.at(0)->close();
        QVERIFY(dialogs.at(1)->isVisible());
    }

    void toolButtonKinds()
    {
        ToolBar tools(m_folder.settings(), m_folder.common());
        tools.slotTurnPage(QStringLiteral("1")); // settings, without the reseller button
        tools.slotTurnPage(QStringLiteral("2")); // prize panel
        tools.slotTurnPage(QStringLiteral("9")); // no such button
        tools.slotTurnPage(QStringLiteral("x"));
        QCOMPARE(visibleDialogs<SettingsDialog>(&tools).size(), 1);
        QCOMPARE(visibleDialogs<PrizePanel>(&tools).size(), 1);
        QCOMPARE(visibleDialogs<QDialog>(&tools).size(), 2);
    }

    // ---- information dialogs ----

    void pageLinksOpenThroughTheDesktop_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::newRow("help") << "help" << QSize(506, 440) << QStringLiteral("欢迎使用Quillfinch")
                              << QStringLiteral(":/image/title/explain.png");
        QTest::newRow("reseller") << "reseller" << QSize(424, 274) << QStringLiteral("代理部分说明:")
                                  << QStringLiteral(":/image/title/daili.png");
    }
    void pageLinksOpenThroughTheDesktop()
    {
        QFETCH(QString, which);
        QFETCH(QSize, size);
        QFETCH(QString, text);
        QFETCH(QString, icon);
        std::unique_ptr<QDialog> dialog;
        if (which == QLatin1String("help"))
            dialog = std::make_unique<HelpDialog>(m_folder.common());
        else
            dialog = std::make_unique<ResellerDialog>(m_folder.common());
        QCOMPARE(dialog->size(), size);
        QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog->windowIcon().pixmap(16).toImage(), QIcon(icon).pixmap(16).toImage());
        auto *browser = dialog->findChild<QTextBrowser *>();
        QVERIFY(browser);
        QVERIFY(browser->toPlainText().contains(text));
        QVERIFY(!browser->openLinks());
        const QUrl link(QStringLiteral("https://www.quillfinch.com/service"));
        emit browser->anchorClicked(link);
        QCOMPARE(m_platform.calls(), QStringList{QStringLiteral("open ") + link.toString()});
        // The page itself did not move.
        QVERIFY(browser->toPlainText().contains(text));
    }

    void aboutDialogTexts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("version");
        QTest::newRow("versioned") << "QuillfinchV5.4.2"
                                   << "V5.4.2";
        QTest::newRow("no V") << "Quillfinch"
                              << "Quillfinch";
        QTest::newRow("lower v ignored") << "quillfinch v2V3"
                                         << "V3";
    }
    void aboutDialogTexts()
    {
        QFETCH(QString, title);
        QFETCH(QString, version);
        QCOMPARE(AboutUsDialog::versionOf(title), version);

        AboutUsDialog dialog(m_folder.settings(), m_folder.common());
        QCOMPARE(dialog.windowTitle(), m_folder.settings().windowTitle());
        QStringList texts;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.contains(QStringLiteral("程序版本:V5.4.2")));
        QVERIFY(texts.contains(QStringLiteral("开发商:Marrowby软件工作室")));
    }

    void aboutSiteLinkOpensThroughTheDesktop()
    {
        m_folder.settings().set<Settings::Field::homePage>(QStringLiteral("https://example.org/a?b=1&c=\"2\""));
        AboutUsDialog dialog(m_folder.settings(), m_folder.common());
        QLabel *site = nullptr;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->text().startsWith(QStringLiteral("软件官网:")))
                site = label;
        QVERIFY(site);
        QVERIFY(!site->openExternalLinks());
        // The address stays one link, whatever characters it holds.
        QTextDocument doc;
        doc.setHtml(site->text());
        QCOMPARE(doc.toPlainText(), QStringLiteral("软件官网:https://example.org/a?b=1&c=\"2\""));
        emit site->linkActivated(QStringLiteral("https://example.org/a?b=1&c=%222%22"));
        QCOMPARE(m_platform.calls().size(), 1);
        QVERIFY(m_platform.calls().first().startsWith(QLatin1String("open https://example.org/a?b=1&c=")));
    }

    void aboutDialogDragsWithTheLeftButton_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("moves");
        QTest::newRow("left") << Qt::LeftButton << true;
        QTest::newRow("right") << Qt::RightButton << false;
    }
    void aboutDialogDragsWithTheLeftButton()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, moves);
        AboutUsDialog dialog(m_folder.settings(), m_folder.common());
        dialog.move(100, 100);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint start = dialog.pos();
        const QPoint grab(10, 10);
        const QPoint globalGrab = dialog.mapToGlobal(grab);
        QTest::mousePress(&dialog, button, {}, grab);
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(40, 30)), QPointF(globalGrab + QPoint(40, 30)),
                         Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &move);
        QTest::mouseRelease(&dialog, button, {}, grab + QPoint(40, 30));
        if (moves)
            QCOMPARE(dialog.pos(), start + QPoint(40, 30));
        else
            QCOMPARE(dialog.pos(), start);
    }
};

QTEST_MAIN(TestUiShell)
#include "tst_ui_shell.moc"
