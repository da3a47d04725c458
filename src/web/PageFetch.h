#pragma once

#include <QString>

// The synchronous plain download of a page, for the category refresh and the answer lookup.
class PageFetch
{
public:
    static constexpr qint64 kMaxPageBytes = 8 * 1024 * 1024;

    // Plain GET with a time limit (the settings' limit when limitMs is not above 0); the body decoded by its
    // declared charset, GB18030 when none. Empty text on failure, and for a body larger than kMaxPageBytes.
    static QString fetchPage(const QString &address, int limitMs = -1);
};
