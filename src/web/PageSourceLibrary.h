#pragma once

#include <QString>

// Fetches a page's source through the outside page-source library beside the executable (entry point
// "get_source"), loading it only when its file is safe to load.
class PageSourceLibrary
{
public:
    // "gsourc.dll" on Windows, "libgsourc.so" elsewhere.
    static QString fileName();
    // The page's HTML, or an empty text when the library is missing, unsafe, lacks "get_source" or returns null.
    static QString fetchSourceByLibrary(const QString &address);
    // The library at path may be loaded: a regular file (not a link) owned by the current user or root, not writable
    // by group or others, in a folder not writable by others. why receives the reason when not.
    static bool isSafeToLoad(const QString &path, QString *why = nullptr);
};
