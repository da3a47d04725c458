#pragma once

#include <QString>

// Writes a text as a JavaScript string literal, so that no text from a page, the user or the settings can change
// what the script around it does.
class ScriptLiteral
{
public:
    // The text in the given quotes: backslash, the quote, line breaks, the line and paragraph separators and other
    // control characters escaped.
    static QString quoted(const QString &text, QChar quote = QLatin1Char('\''));
};
