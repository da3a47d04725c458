#pragma once

#include <QChar>
#include <QString>

#include <optional>

// Reads one line of an SMTP server's reply: tells the line that ends a reply from one that continues it.
class SmtpReply
{
public:
    // The reply class ('2' of "250 OK") when the line, with or without its CR/LF, ends a reply: "250 text" or a
    // bare "250". Nothing for a continuation line ("250-text") or a line too short to be a reply.
    static std::optional<QChar> finalLineClass(const QString &line);
};
