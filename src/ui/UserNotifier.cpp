#include "ui/UserNotifier.h"

#include "core/Settings.h"
#include "platform/Platform.h"
#include "ui/TrayIcon.h"

#include <QDebug>
#include <QTextDocumentFragment>

#include <chrono>

UserNotifier::UserNotifier(Platform &platform, const Settings &settings, QObject *parent)
    : QObject(parent), m_platform(platform), m_settings(settings), m_nowMs([] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
              .count();
      })
{}

QString UserNotifier::title(RunNotice notice)
{
    QString what;
    switch (notice) {
    case RunNotice::Verification:
        what = QStringLiteral("需要您完成页面验证");
        break;
    case RunNotice::LoginLimit:
    case RunNotice::LoginRefused:
    case RunNotice::NoPassword:
        what = QStringLiteral("需要您登录淘宝");
        break;
    case RunNotice::KeyRefused:
        what = QStringLiteral("保存的密码无法使用");
        break;
    case RunNotice::DailyCap:
        what = QStringLiteral("今日申请已达上限");
        break;
    case RunNotice::RunEnded:
        what = QStringLiteral("自动试用已结束");
        break;
    case RunNotice::NetworkDown:
        what = QStringLiteral("网络无法访问");
        break;
    }
    return QStringLiteral("Quillfinch：") + what;
}

QString UserNotifier::plainText(const QString &richText)
{
    return QTextDocumentFragment::fromHtml(richText).toPlainText().trimmed();
}

bool UserNotifier::notice(RunNotice notice, const QString &text)
{
    if (m_settings.notify() == 0)
        return false;
    const qint64 now = m_nowMs();
    const auto last = m_lastTold.constFind(int(notice));
    if (last != m_lastTold.cend() && now - *last < kRepeatMs)
        return false;
    // Counted when asked, told or not: a service that keeps failing is not asked again at every event.
    m_lastTold.insert(int(notice), now);

    const QString heading = title(notice);
    QString body = plainText(text);
    if (body.isEmpty())
        body = heading;
    qDebug().noquote() << QStringLiteral("桌面通知:") + heading;
    if (m_platform.notify(heading, body))
        return true;
    return m_tray && m_tray->showMessage(heading, body);
}
