#include "ui/MainWindow.h"

#include "automation/ClickWorker.h"
#include "core/DiagnosticLog.h"
#include "core/NewDayTimer.h"
#include "core/SavedPasswords.h"
#include "core/Settings.h"
#include "core/StartupTimeline.h"
#include "modes/AccountSyncTab.h"
#include "modes/ManualTrialTab.h"
#include "modes/RandomRunTab.h"
#include "platform/Platform.h"
#include "ui/TitleBar.h"
#include "ui/ToolBar.h"
#include "ui/TrayIcon.h"
#include "ui/UserNotifier.h"
#include "web/PageRecognition.h"
#include "widget/CommonServices.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

// Qt 6 ignores (with a warning) an alpha inside rgb(); rgba() keeps the translucent hover.
const QString kTabStyle =
    QStringLiteral("QTabBar::tab{min-width:40ex; min-height:10ex;}QTabBar::tab:hover{background:rgba(255, 255, 255, "
                   "100);}QTabBar::tab:selected{border-color: white;background:white;color:red;}");

// How long quitting waits for the mouse worker; it normally ends within a fraction of a second.
constexpr int kWorkerStopLimitMs = 5000;

} // namespace

MainWindow::MainWindow(CommonServices &common, QWidget *parent) : QWidget(parent), m_common(common)
{
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setWindowFlags(Qt::FramelessWindowHint);
    CommonServices::setBackgroundColor(this);

    StartupTimeline::mark("main window");
    m_settings = m_common.createSettings(this);
    if (!m_settings)
        return;
    // Shown from the event loop, so that a read of the settings never waits for the user.
    connect(&m_settings->passwords(), &SavedPasswords::notice, this, [this](const QString &text) {
        QTimer::singleShot(0, this, [this, text] {
            // A refused key file stops every saved password: worth a call through the desktop too.
            if (m_notifier && !m_common.platform().refusedSecretKey().isEmpty())
                m_notifier->notice(RunNotice::KeyRefused, text);
            CommonServices::messageBox(
                QStringLiteral("提示"),
                QStringLiteral("<font color=red size=4><b>%1</b></font>").arg(text.toHtmlEscaped()), this);
        });
    });
    m_settings->load();
    StartupTimeline::mark("settings read");
    m_common.openFolderAccess();
    if (!m_common.openDatabase())
        return;
    m_common.purgeOldRecords();
    DiagnosticLog::removeOldLogs(m_settings->logDays());
    m_newDayTimer = new NewDayTimer(this);
    connect(m_newDayTimer, &NewDayTimer::newDay, this, [this] {
        m_common.purgeOldRecords();
        DiagnosticLog::removeOldLogs(m_settings->logDays());
    });
    StartupTimeline::mark("database open");

    buildInterface();
    createTrayAndNotifier();
    StartupTimeline::mark("interface built");
    m_positionTimer = startTimer(500);
    m_started = true;
}

MainWindow::~MainWindow()
{
    // The tabs go after this part of the window: nothing they say on the way may reach the tray or the desktop.
    if (m_randomTab)
        m_randomTab->disconnect(this);
    delete std::exchange(m_notifier, nullptr);
    delete std::exchange(m_tray, nullptr);
    if (m_inTray)
        QGuiApplication::setQuitOnLastWindowClosed(true);
    stopWorker();
}

void MainWindow::buildInterface()
{
    setWindowTitle(m_settings->windowTitle());
    auto *layout = new QVBoxLayout(this);

    m_titleWidget = new TitleBar(this);
    m_titleWidget->setTitle(m_settings->windowTitle());
    connect(m_titleWidget, &TitleBar::sigShowMin, this, &MainWindow::showMinimized);
    connect(m_titleWidget, &TitleBar::sigClose, this, &MainWindow::requestClose);

    m_toolWidget = new ToolBar(*m_settings, m_common, this);
    m_countLabel = m_toolWidget->countLabel();
    m_tipLabel = m_toolWidget->tipLabel();
    m_posLabel = m_toolWidget->posLabel();

    m_tabWidget = new QTabWidget(this);

    // The worker and its thread have no parent: the worker is moved to the thread, and both are ended
    // in stopWorker when the window goes.
    m_workerThread = new QThread;
    m_workerThread->setObjectName(QStringLiteral("ClickWorker"));
    m_mouseMove = new ClickWorker(m_common.platform());
    m_mouseMove->moveToThread(m_workerThread);
    m_workerThread->start(QThread::InheritPriority);
    StartupTimeline::mark("worker started");

    createTabs();

    layout->addWidget(m_titleWidget);
    layout->addWidget(m_toolWidget);
    layout->addWidget(m_tabWidget);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
}

// The trial tabs, created and wired in this order; the connections between a tab and the worker cross
// threads and so are queued.
void MainWindow::createTabs()
{
    // Manual trial tab.
    m_manualTab = new ManualTrialTab(*m_settings, m_common, this);
    m_manualTab->setCountLabel(m_countLabel);
    m_manualTab->setTipLabel(m_tipLabel);
    m_manualTab->setMainWindow(this);
    m_manualTab->setMainWindowTitle(windowTitle());
    connect(m_manualTab, &ManualTrialTab::applyRequested, m_mouseMove, &ClickWorker::runManualApply);
    connect(m_mouseMove, &ClickWorker::manualApplyFinished, m_manualTab, &ManualTrialTab::finishApplication);
    // Direct: a drop must overtake the requests already queued at the worker.
    connect(m_manualTab, &WebTab::sigDropWorkerRequests, m_mouseMove, &ClickWorker::dropQueued, Qt::DirectConnection);
    StartupTimeline::mark("manual tab");

    // Multi-account sync tab. Its list goes first to the manual tab and then to showManualTabWithList, so that the
    // manual tab has the list before it comes to the front.
    m_syncTab = new AccountSyncTab(m_common, this);
    m_syncTab->setLoginNameSource([this] { return m_manualTab->loginName(); });
    connect(m_syncTab, &AccountSyncTab::addressListReady, m_manualTab, &ManualTrialTab::receiveAddressList);
    connect(m_syncTab, &AccountSyncTab::addressListReady, this, &MainWindow::showManualTabWithList);
    StartupTimeline::mark("sync tab");

    // Random automatic trial tab, only when enabled (a change of the setting needs a restart).
    if (m_settings->showRandomTab() == 1) {
        m_randomTab = new RandomRunTab(*m_settings, m_common, this);
        // Whole seconds since midnight: each start of the program walks the categories differently.
        m_randomTab->setRandomSeed(quint32(QTime(0, 0).secsTo(QTime::currentTime())));
        m_randomTab->setCountLabel(m_countLabel);
        m_randomTab->setTipLabel(m_tipLabel);
        m_randomTab->setMainWindow(this);
        m_randomTab->setMainWindowTitle(windowTitle());
        // One login limit for the program: the two tabs log in to the same account.
        m_randomTab->setLoginAttempts(m_manualTab->sharedLoginAttempts());
        m_randomTab->setLoggedInAccount(m_manualTab->sharedLoggedInAccount());
        connect(m_randomTab, &RandomRunTab::clickRequested, m_mouseMove, &ClickWorker::runGridClick);
        connect(m_randomTab, &RandomRunTab::applyRequested, m_mouseMove, &ClickWorker::runRandomApply);
        connect(m_mouseMove, &ClickWorker::randomApplyFinished, m_randomTab, &RandomRunTab::finishApplication);
        connect(m_randomTab, &WebTab::sigDropWorkerRequests, m_mouseMove, &ClickWorker::dropQueued,
                Qt::DirectConnection);
        connect(this, &MainWindow::randomTipReset, m_randomTab, &RandomRunTab::resetTip);
        connect(this, &MainWindow::randomListPageWanted, m_randomTab, &RandomRunTab::showListPage);
        StartupTimeline::mark("random tab");
    }

    connect(m_tabWidget, &QTabWidget::currentChanged, this, &MainWindow::slotSelectTab);
    // The first page comes before the views of the tabs not shown yet.
    connect(
        m_manualTab->webView(), &QWebEngineView::loadFinished, this,
        [this] {
            StartupTimeline::mark(EventLine::FirstPageLoaded);
            if (m_randomTab)
                m_randomTab->ensureWebView();
        },
        Qt::SingleShotConnection);

    // In this order: "手动试用", "多账户自动试用", "随机自动试用" (m_randomTab, when created).
    addTabPage(m_manualTab, QStringLiteral("手动试用"));
    addTabPage(m_syncTab, QStringLiteral("多账户自动试用"));
    if (m_randomTab)
        addTabPage(m_randomTab, QStringLiteral("随机自动试用"));
    m_tabWidget->setStyleSheet(kTabStyle);
}

void MainWindow::startRandomRun()
{
    if (!m_randomTab) {
        qDebug() << "随机自动试用没有开启(show/showzhi), 无法自动开始";
        CommonServices::messageBox(QStringLiteral("提示"),
                                   QStringLiteral("<font color=red size=4>随机自动试用没有开启,无法自动开始。"
                                                  "请联系客服开启后重新启动软件。</font>"),
                                   this);
        return;
    }
    m_tabWidget->setCurrentWidget(m_randomTab);
    m_randomTab->startWithStoredChoice();
}

void MainWindow::bringToFront()
{
    showFromTray();
    // A window manager may keep a program that was not clicked from taking the focus; the platform's raise gets
    // through, as when applying.
    m_common.raiseWindowByTitle(windowTitle());
}

void MainWindow::createTrayAndNotifier()
{
    m_tray = new TrayIcon(*m_settings, this);
    m_notifier = new UserNotifier(m_common.platform(), *m_settings, this);
    m_notifier->setTrayIcon(m_tray);
    connect(m_tray, &TrayIcon::showWindowRequested, this, &MainWindow::showFromTray);
    connect(m_tray, &TrayIcon::quitRequested, this, &MainWindow::quitProgram);
    connect(m_tray, &TrayIcon::trayLost, this, [this] {
        if (m_inTray)
            showFromTray();
    });
    if (!m_randomTab)
        return;
    m_tray->setRun([this] { return m_randomTab->runState(); }, [this] { return m_randomTab->waitingUntil(); });
    connect(m_tray, &TrayIcon::startRunRequested, this, [this] {
        // The run clicks in the window and opens the chooser over it.
        showFromTray();
        startRandomRun();
    });
    connect(m_tray, &TrayIcon::stopRunRequested, m_randomTab, &RandomRunTab::slotStopButton);
    connect(m_randomTab, &RandomRunTab::runStateChanged, this,
            [this](RandomRun::State, RandomRun::State to, RandomRun::Event) {
                m_tray->runStateChanged(to);
                // Clicks and screen photographs need the window on the screen, and a verification needs the user in it.
                if (m_inTray && (to == RandomRun::State::OpeningItem || to == RandomRun::State::Applying ||
                                 to == RandomRun::State::PausedForVerification))
                    showFromTray();
            });
    connect(m_randomTab, &RandomRunTab::userNeeded, this, [this](RunNotice notice, const QString &text) {
        m_tray->noteUserNeeded(notice);
        m_notifier->notice(notice, text);
    });
}

void MainWindow::requestClose()
{
    if (hidesToTray())
        hideToTray();
    else
        quitProgram();
}

void MainWindow::quitProgram()
{
    m_quitting = true;
    QCoreApplication::quit();
}

bool MainWindow::hidesToTray() const
{
    if (!m_tray || !m_tray->shown() || !m_randomTab)
        return false;
    const RandomRun::State state = m_randomTab->runState();
    return state != RandomRun::State::Idle && state != RandomRun::State::Ended;
}

void MainWindow::hideToTray()
{
    m_inTray = true;
    // A window without a parent (a guide page) closing now must not end the program while this one is hidden.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    hide();
    qDebug() << "窗口隐藏到托盘, 自动试用继续";
    if (!std::exchange(m_trayNoticeShown, true))
        m_tray->showMessage(QStringLiteral("Quillfinch"),
                            QStringLiteral("窗口已隐藏到托盘，自动试用继续；需要点击页面时窗口会自动出现。"));
}

void MainWindow::showFromTray()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closed by the window manager: the same choice as the title bar's close button. Quitting closes it for good.
    if (!m_quitting && hidesToTray()) {
        event->ignore();
        hideToTray();
        return;
    }
    QWidget::closeEvent(event);
}

void MainWindow::showEvent(QShowEvent *event)
{
    if (std::exchange(m_inTray, false))
        QGuiApplication::setQuitOnLastWindowClosed(true);
    QWidget::showEvent(event);
}

void MainWindow::addTabPage(QWidget *page, const QString &text)
{
    // The tab pages are dialogs: Escape would reject and hide one, leaving its tab blank for the rest of the run.
    page->installEventFilter(this);
    m_tabWidget->addTab(page, text);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        qobject_cast<QDialog *>(watched))
        return true;
    return QWidget::eventFilter(watched, event);
}

void MainWindow::stopWorker()
{
    if (!m_workerThread)
        return;
    // The worker's waits and its blocking clicks into this thread give up once it is stopped, so the
    // thread ends promptly even mid-sequence.
    m_mouseMove->stop();
    m_workerThread->requestInterruption();
    m_workerThread->quit();
    if (!m_workerThread->wait(QDeadlineTimer(kWorkerStopLimitMs))) {
        // Stuck in a system call: the quit must not hang on it. The process ends it; deleting a running
        // thread would abort instead.
        qWarning() << "mouse worker did not stop in time";
        m_mouseMove = nullptr;
        m_workerThread = nullptr;
        return;
    }
    delete m_mouseMove;
    delete m_workerThread;
    m_mouseMove = nullptr;
    m_workerThread = nullptr;
}

void MainWindow::slotSelectTab(int index)
{
    // -1: no tab at all.
    if (index == 0 || index == 1 || index < 0)
        return;
    emit randomTipReset();
    emit randomListPageWanted();
}

void MainWindow::showManualTabWithList(const QStringList &)
{
    m_tabWidget->setCurrentIndex(0);
}

void MainWindow::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_positionTimer)
        showMousePosition();
    else
        QWidget::timerEvent(event);
}

void MainWindow::showMousePosition()
{
    const QPoint pos = QCursor::pos();
    m_posLabel->setText(
        QStringLiteral("<font size=4 color='white'><B>鼠标当前坐标X:%1 Y:%2</B></font>").arg(pos.x()).arg(pos.y()));
}
