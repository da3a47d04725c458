#pragma once

#include <QString>

// A web page's console text as it may enter the log: one short line that a page cannot break or disguise.
class ConsoleLine
{
public:
    static constexpr int kMaxLength = 160;

    // Control and format characters (those beyond the first plane too), line breaks and other blanks become one
    // blank per run, the ends trimmed; a half surrogate pair becomes U+FFFD. At most kMaxLength UTF-16 units,
    // never ending inside a pair.
    static QString filter(const QString &message);
};
