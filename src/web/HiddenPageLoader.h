#pragma once

#include <QString>

#include <functional>

class QObject;

// Loads a page into a page without a view, on an off-the-record profile of its own (no cookies of the
// tabs), and hands over its HTML after its scripts ran.
class HiddenPageLoader
{
public:
    // html: the page's HTML after loading, also of a failed load (then an error page); empty when the load or the
    // serialisation did not finish within the limit. loaded: the load succeeded.
    using Done = std::function<void(const QString &html, bool loaded)>;

    // Starts the load; done comes from the event loop, unless the context has gone by then.
    static void load(const QString &address, QObject *context, Done done, int limitMs);
};
