#include "ui/TrayIcon.h"

#include "core/Settings.h"
#include "persistence/ResultDatabase.h"

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// A panel started at login after the program still gets its icon: looked for this often, this many times.
constexpr int kLookIntervalMs = 5000;
constexpr int kLooks = 36;
// Today's count changes with the manual tab too, and the day itself ends.
constexpr int kRefreshIntervalMs = 60000;

bool waitsForPerson(RunNotice notice)
{
    switch (notice) {
    case RunNotice::Verification:
    case RunNotice::LoginLimit:
    case RunNotice::LoginRefused:
    case RunNotice::NoPassword:
        return true;
    case RunNotice::KeyRefused:
    case RunNotice::DailyCap:
    case RunNotice::RunEnded:
    case RunNotice::NetworkDown:
        break;
    }
    return false;
}

// The states in which a person's help is still awaited once it was asked for.
bool awaitsPerson(RandomRun::State state)
{
    return state == RandomRun::State::LoggingIn || state == RandomRun::State::PausedForVerification;
}

} // namespace

TrayIcon::TrayIcon(const Settings &settings, QObject *parent) : QObject(parent), m_settings(settings)
{
    m_menu = new QMenu;
    m_showAction = m_menu->addAction(QStringLiteral("显示窗口"));
    m_runAction = m_menu->addAction(QStringLiteral("开始自动试用"));
    m_menu->addSeparator();
    m_quitAction = m_menu->addAction(QStringLiteral("退出"));
    connect(m_showAction, &QAction::triggered, this, &TrayIcon::showWindowRequested);
    connect(m_runAction, &QAction::triggered, this, [this] {
        if (runActive())
            emit stopRunRequested();
        else
            emit startRunRequested();
    });
    connect(m_quitAction, &QAction::triggered, this, &TrayIcon::quitRequested);
    connect(m_menu, &QMenu::aboutToShow, this, &TrayIcon::refresh);

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(kRefreshIntervalMs);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] {
        if (m_icon && !m_lost && !QSystemTrayIcon::isSystemTrayAvailable()) {
            m_lost = true;
            emit trayLost();
        } else if (m_lost && QSystemTrayIcon::isSystemTrayAvailable()) {
            m_lost = false;
        }
        refresh();
    });

    m_lookTimer = new QTimer(this);
    m_lookTimer->setInterval(kLookIntervalMs);
    connect(m_lookTimer, &QTimer::timeout, this, &TrayIcon::lookForTray);
    m_looksLeft = kLooks;
    refresh();
    lookForTray();
    if (!m_icon)
        m_lookTimer->start();
}

TrayIcon::~TrayIcon()
{
    // The icon refers to the menu, which has no parent.
    delete m_icon;
    m_icon = nullptr;
    delete m_menu;
}

void TrayIcon::lookForTray()
{
    if (m_icon || !QSystemTrayIcon::isSystemTrayAvailable()) {
        if (m_icon || --m_looksLeft <= 0)
            m_lookTimer->stop();
        return;
    }
    m_lookTimer->stop();
    QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/icons/quillfinch-48.png"));
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit showWindowRequested();
    });
    refresh();
    m_icon->show();
    m_refreshTimer->start();
}

bool TrayIcon::shown() const
{
    return m_icon && m_icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::setRun(std::function<RandomRun::State()> state, std::function<QDateTime()> waitingUntil)
{
    m_state = std::move(state);
    m_waitingUntil = std::move(waitingUntil);
    refresh();
}

void TrayIcon::runStateChanged(RandomRun::State to)
{
    if (!awaitsPerson(to))
        m_personNeeded = false;
    refresh();
    // The time a wait ends is set by the steps that follow the change.
    QTimer::singleShot(0, this, &TrayIcon::refresh);
}

void TrayIcon::noteUserNeeded(RunNotice notice)
{
    if (!waitsForPerson(notice))
        return;
    m_personNeeded = true;
    refresh();
}

RandomRun::State TrayIcon::runState() const
{
    return m_state ? m_state() : RandomRun::State::Idle;
}

bool TrayIcon::runActive() const
{
    const RandomRun::State state = runState();
    return state != RandomRun::State::Idle && state != RandomRun::State::Ended;
}

QString TrayIcon::stateText() const
{
    if (runState() == RandomRun::State::PausedForVerification || (m_personNeeded && runActive()))
        return QStringLiteral("需要您处理");
    const QDateTime until = m_waitingUntil ? m_waitingUntil() : QDateTime();
    if (runActive() && until.isValid())
        return QStringLiteral("等待至 ") + until.toString(QStringLiteral("hh:mm"));
    return runActive() ? QStringLiteral("运行中") : QStringLiteral("已停止");
}

void TrayIcon::refresh()
{
    const std::optional<int> count = ResultDatabase::dailySuccess();
    const QString counted = count ? QString::number(*count) : QStringLiteral("?");
    const int dayLimit = m_settings.randomDayLimit();
    m_countText = dayLimit > 0 ? QStringLiteral("今日成功 %1/%2").arg(counted).arg(dayLimit)
                               : QStringLiteral("今日成功 %1").arg(counted);
    m_runAction->setText(runActive() ? QStringLiteral("停止自动试用") : QStringLiteral("开始自动试用"));
    m_runAction->setVisible(bool(m_state));
    if (m_icon)
        m_icon->setToolTip(toolTipText());
}

QString TrayIcon::toolTipText() const
{
    return QStringLiteral("Quillfinch：") + stateText() + QLatin1Char('\n') + m_countText;
}

bool TrayIcon::showMessage(const QString &title, const QString &text)
{
    if (!shown())
        return false;
    m_icon->showMessage(title, text, QSystemTrayIcon::Information);
    return true;
}
