#pragma once

#include <QString>

// Desktop notifications on free desktops: org.freedesktop.Notifications over the session bus.
namespace desktopnotifications {

// How long a Notify call may take before it counts as not delivered.
constexpr int kCallLimitMs = 2000;

// There is a session bus to ask: its address is set, or the runtime folder holds its socket. Without one nothing is
// tried, so that no bus gets started on the way (an autolaunched one would outlive the program).
bool sessionBusKnown();
// Sends Notify with the program's name "Quillfinch"; the text is plain and sent escaped, since the service may read
// markup. True when the service answered with a notification id.
bool notify(const QString &title, const QString &text, const QString &desktopId);

} // namespace desktopnotifications
