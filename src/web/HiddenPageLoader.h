#pragma once

#include <QString>

// Loads a page into a page without a view, on an off-the-record profile of its own (no cookies of the
// tabs), and returns its HTML after its scripts ran.
class HiddenPageLoader
{
public:
    // The page's HTML after loading, also of a failed load (then an error page); empty when the load or the
    // serialisation did not finish within the limit. *loaded tells whether the load succeeded.
    static QString loadPageHtml(const QString &address, int limitMs = -1, bool *loaded = nullptr);
};
