#include "DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>

namespace desktopnotifications {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

bool sessionBusKnown()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

bool notify(const QString &title, const QString &text, const QString &desktopId)
{
    if (!sessionBusKnown())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    QVariantMap hints;
    if (!desktopId.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), desktopId);
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the service's default).
    call << QStringLiteral("Quillfinch") << uint(0) << desktopId << title << text.toHtmlEscaped() << QStringList()
         << hints << int(-1);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallLimitMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace desktopnotifications
