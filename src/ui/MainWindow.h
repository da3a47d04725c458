#pragma once

#include <QStringList>
#include <QWidget>

class AccountSyncTab;
class CommonServices;
class ClickWorker;
class ManualTrialTab;
class NewDayTimer;
class TitleBar;
class ToolBar;
class RandomRunTab;
class QLabel;
class Settings;
class QTabWidget;
class QThread;
class TrayIcon;
class UserNotifier;

// The program's frameless, full-screen main window: title bar, tool bar and the trial tabs, and the thread
// of the mouse-action worker. Its constructor runs the start-up steps that need it.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(CommonServices &common, QWidget *parent = nullptr);
    ~MainWindow() override;

    // False when a start-up step failed and the process must end with −1.
    bool started() const { return m_started; }
    // The program's settings; only once started.
    Settings &settings() const { return *m_settings; }

    // The tool bar's status lines, for the trial tabs to write counts and tips into.
    QLabel *countLabel() const { return m_countLabel; }
    QLabel *tipLabel() const { return m_tipLabel; }
    QLabel *posLabel() const { return m_posLabel; }
    QTabWidget *tabWidget() const { return m_tabWidget; }
    TitleBar *titleWidget() const { return m_titleWidget; }
    ToolBar *toolWidget() const { return m_toolWidget; }
    ClickWorker *mouseWorker() const { return m_mouseMove; }
    AccountSyncTab *syncTab() const { return m_syncTab; }

    // Ends the worker's thread: the running click sequence stops without a result. Safe to call twice.
    void stopWorker();
    // Selects the random tab and starts its run with the stored category choice (the chooser when there is none).
    void startRandomRun();
    // Ends the program, as the title bar's close button does when no run goes on.
    void quitProgram();
    // The tray icon (it shows nothing without a tray) and the notifications of the random run's events.
    TrayIcon *trayIcon() const { return m_tray; }
    UserNotifier *notifier() const { return m_notifier; }
    // In the tray: closed by the user while the random run went on.
    bool inTray() const { return m_inTray; }
    // Shown again when hidden or minimised, and brought to the front: a later start of the program asked for it.
    void bringToFront();

signals:
    void randomTipReset();
    void randomListPageWanted();

public slots:
    void slotSelectTab(int index);
    void showManualTabWithList(const QStringList &urls);

protected:
    void timerEvent(QTimerEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildInterface();
    void createTabs();
    void addTabPage(QWidget *page, const QString &text);
    void showMousePosition();
    void createTrayAndNotifier();
    // The title bar's close button: into the tray while the random run goes on and there is a tray, else the end.
    void requestClose();
    bool hidesToTray() const;
    void hideToTray();
    void showFromTray();

    QTabWidget *m_tabWidget = nullptr;
    QLabel *m_countLabel = nullptr;
    QLabel *m_tipLabel = nullptr;
    QLabel *m_posLabel = nullptr;
    ManualTrialTab *m_manualTab = nullptr;
    RandomRunTab *m_randomTab = nullptr;
    AccountSyncTab *m_syncTab = nullptr;

    TitleBar *m_titleWidget = nullptr;
    ToolBar *m_toolWidget = nullptr;
    QThread *m_workerThread = nullptr;
    ClickWorker *m_mouseMove = nullptr;
    CommonServices &m_common;       // the desktop services of the start-up, which outlive the window
    Settings *m_settings = nullptr; // the program's settings, read at start
    bool m_started = false;
    int m_positionTimer = 0;

    TrayIcon *m_tray = nullptr;
    UserNotifier *m_notifier = nullptr;
    bool m_quitting = false;
    bool m_inTray = false;
    bool m_trayNoticeShown = false;
    // Each new local day: the old records and dated logs go, as at start-up.
    NewDayTimer *m_newDayTimer = nullptr;
};
