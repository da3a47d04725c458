#include "text/SearchText.h"

#include <QStringList>

bool SearchText::isAddress(const QString &text)
{
    if (text.isEmpty())
        return false;
    static const QStringList marks{QStringLiteral("http:"), QStringLiteral("/"), QStringLiteral("www"),
                                   QStringLiteral(".com"), QStringLiteral(".net")};
    for (const QString &mark : marks) {
        if (text.contains(mark))
            return true;
    }
    return false;
}

QString SearchText::completeAddress(const QString &text)
{
    // The marketplace serves https today: such an address already names its scheme and host.
    if (text.startsWith(QLatin1String("https://")))
        return text;
    QString address = text;
    if (!address.startsWith(QLatin1String("www.")) && !address.startsWith(QLatin1String("http://")))
        address.prepend(QLatin1String("www."));
    if (!address.startsWith(QLatin1String("http://")))
        address.prepend(QLatin1String("http://"));
    return address;
}
