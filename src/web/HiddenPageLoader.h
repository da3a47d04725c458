#pragma once

#include <QString>

// Loads a page into a page without a view and returns its HTML after its scripts ran. The hidden pages share an
// off-the-record profile: like a private window, what one leaves (cookies, cache) the next may see, but never the
// tabs' cookies, and nothing is written to disk.
class HiddenPageLoader
{
public:
    // The page's HTML after loading, also of a failed load (then an error page); empty when the load or the
    // serialisation did not finish within the limit. *loaded tells whether the load succeeded.
    static QString loadPageHtml(const QString &address, int limitMs = -1, bool *loaded = nullptr);
};
