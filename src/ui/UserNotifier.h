#pragma once

#include "model/RunNotice.h"
#include "ui/TrayIcon.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class Platform;
class Settings;

// Calls the user through the desktop when only a person can help the random run, or when its day has ended: a
// notification naming the program, through the desktop's notification service or, without one, as a message at the
// tray icon. The same kind of event is told at most once in ten minutes; "main/notify" 0 turns it all off.
class UserNotifier : public QObject
{
    Q_OBJECT

public:
    UserNotifier(Platform &platform, const Settings &settings, QObject *parent = nullptr);

    // Where a notification goes when the desktop has no service for it.
    void setTrayIcon(TrayIcon *tray) { m_tray = tray; }
    // Milliseconds on a steady clock; tests move it on instead of waiting.
    void setClock(std::function<qint64()> nowMs) { m_nowMs = std::move(nowMs); }

    static constexpr qint64 kRepeatMs = 10 * 60 * 1000;

    // The notification's title: the program's name and what happened, in Chinese.
    static QString title(RunNotice notice);
    // The words of the run (rich text with font mark-up) as plain text.
    static QString plainText(const QString &richText);

public slots:
    // Tells the user; true when a notification or a tray message was shown now.
    bool notice(RunNotice notice, const QString &text);

private:
    Platform &m_platform;
    const Settings &m_settings;
    QPointer<TrayIcon> m_tray;
    std::function<qint64()> m_nowMs;
    // When each kind was last told.
    QHash<int, qint64> m_lastTold;
};
