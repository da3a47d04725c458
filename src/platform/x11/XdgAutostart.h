#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QString>

// Start at login on free desktops: an XDG autostart entry "<config folder>/autostart/<desktop id>.desktop".
namespace xdgautostart {

// "$XDG_CONFIG_HOME/autostart/<id>.desktop" (~/.config without XDG_CONFIG_HOME); empty for an id that is no plain
// desktop id (letters, digits, ".", "_", "-"), so that no id reaches outside the folder.
QString entryPath(const QString &id);
// The Exec value of the command: each argument quoted where the Desktop Entry rules ask for it, then escaped as a
// string value. Empty when an argument holds a control character, which no Exec line can carry.
QString execValue(const QString &program, const QStringList &arguments);
// The whole entry; empty when the command cannot be written as one.
QByteArray entryText(const Platform::LoginCommand &command);

// Writes the entry crash-safe, readable by the user alone (created folders 0700, the file 0600).
bool write(const Platform::LoginCommand &command);
// True when there is no entry of this id afterwards.
bool remove(const QString &id);
// The entry is there and not switched off (Hidden=true, X-GNOME-Autostart-enabled=false).
bool isEnabled(const QString &id);

} // namespace xdgautostart
