#pragma once

#include <QString>

#include <functional>

class QObject;

// The plain download of a page, for the answer lookup and the category refresh.
class PageFetch
{
public:
    static constexpr qint64 kMaxPageBytes = 8 * 1024 * 1024;

    using Done = std::function<void(const QString &page)>;

    // Plain GET with a time limit (30 s when limitMs is not above 0), without cookies; the body
    // decoded by its declared charset, GB18030 when none. Empty text on failure, and for a body larger than
    // kMaxPageBytes. done comes from the event loop, unless the context has gone by then (the request goes with it).
    static void fetch(const QString &address, QObject *context, Done done, int limitMs);
};
