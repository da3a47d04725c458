#include "text/SmtpReply.h"

std::optional<QChar> SmtpReply::finalLineClass(const QString &line)
{
    QString bare = line;
    while (bare.endsWith(QLatin1Char('\n')) || bare.endsWith(QLatin1Char('\r')))
        bare.chop(1);
    // "250 text" or a bare "250" ends a reply; "250-text" continues it.
    const bool final = (bare.size() > 3 && bare.at(3) == QLatin1Char(' ')) || bare.size() == 3;
    if (!final)
        return std::nullopt;
    return bare.at(0);
}
