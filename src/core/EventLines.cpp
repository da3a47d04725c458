#include "core/EventLines.h"

Q_LOGGING_CATEGORY(lcEvents, "quillfinch.events")

QString EventLine::runStateChange(const char *from, const char *to, const char *event)
{
    return QString::fromUtf8(RunState) + QLatin1String(from) + QLatin1String(" -> ") + QLatin1String(to) +
           QLatin1String(" (") + QLatin1String(event) + QLatin1Char(')');
}
