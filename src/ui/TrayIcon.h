#pragma once

#include "model/RandomRun.h"
#include "model/RunNotice.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class Settings;
class QMenu;
class QSystemTrayIcon;
class QTimer;

// The program's icon in the desktop's tray, for a program left running for days: the random run's state and
// today's count in its tooltip, and a menu to show the window, start or stop the run, and quit. Without a tray it
// shows nothing; a tray that comes up soon after the program (a panel started after it at login) is still used.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(const Settings &settings, QObject *parent = nullptr);
    ~TrayIcon() override;

    // The icon sits in a tray now.
    bool shown() const;
    // Null until a tray was found.
    QSystemTrayIcon *systemTrayIcon() const { return m_icon; }
    QMenu *menu() const { return m_menu; }
    QAction *showAction() const { return m_showAction; }
    // "开始自动试用" or "停止自动试用", whichever applies.
    QAction *runAction() const { return m_runAction; }
    QAction *quitAction() const { return m_quitAction; }

    // Where the random run's state is read, and the time it waits for (valid while it waits to go on by itself).
    // Without a run (its tab is not enabled) the menu offers none.
    void setRun(std::function<RandomRun::State()> state, std::function<QDateTime()> waitingUntil);
    // The run changed its state: read again now, and once the change's own steps have run.
    void runStateChanged(RandomRun::State to);
    // The run told the user what happened; those that wait for a person make the state "需要您处理".
    void noteUserNeeded(RunNotice notice);
    // Reads today's count again and renews the tooltip and the menu.
    void refresh();
    // What the tooltip says: the run's state, and today's successes against the daily cap.
    QString toolTipText() const;

    // A message at the icon; false when there is no tray to show it in.
    bool showMessage(const QString &title, const QString &text);

signals:
    void showWindowRequested();
    void startRunRequested();
    void stopRunRequested();
    void quitRequested();
    // The tray went away while the icon was in it: a window hidden there must come back.
    void trayLost();

private:
    void lookForTray();
    QString stateText() const;
    RandomRun::State runState() const;
    bool runActive() const;

    const Settings &m_settings;
    QMenu *m_menu = nullptr;
    QAction *m_showAction = nullptr;
    QAction *m_runAction = nullptr;
    QAction *m_quitAction = nullptr;
    QSystemTrayIcon *m_icon = nullptr;
    QTimer *m_lookTimer = nullptr;
    QTimer *m_refreshTimer = nullptr;
    int m_looksLeft = 0;
    std::function<RandomRun::State()> m_state;
    std::function<QDateTime()> m_waitingUntil;
    bool m_personNeeded = false;
    bool m_lost = false;
    QString m_countText;
};
