#pragma once

#include <QString>

#include <functional>

class QObject;

// Fetches a page's source through the outside page-source library beside the executable (entry point
// "get_source"), loading it only when its file is safe to load, and never on the GUI thread.
class PageSourceLibrary
{
public:
    // "gsourc.dll" on Windows, "libgsourc.so" elsewhere.
    static QString fileName();
    using Done = std::function<void(const QString &page)>;

    // Hands the page's HTML to done, or an empty text when the library is missing, unsafe, lacks "get_source",
    // returns null or does not return within limitMs (30 s when not positive). The library runs
    // on a thread of its own while the event loop goes on; a call that does not return in time is abandoned, and
    // until it returns no further call is made. Only http and https addresses are handed to it. done comes from the
    // event loop, unless the context has gone by then.
    static void fetchSource(const QString &address, QObject *context, Done done, int limitMs);
    // The library at path may be loaded: a regular file (not a link) owned by the current user or root, not writable
    // by group or others, in a folder not writable by group or others. why receives the reason when not.
    static bool isSafeToLoad(const QString &path, QString *why = nullptr);
};
