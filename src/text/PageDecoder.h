#pragma once

#include <QByteArray>
#include <QString>

// Turns a downloaded page body into text by the charset it declares (header first, then <meta>),
// else GB18030: the marketplace's pages are GBK, whatever the machine's locale is.
class PageDecoder
{
public:
    static QString decode(const QByteArray &body, const QByteArray &contentType = {});
    // The charset named in a Content-Type value or in the page's <meta> tags; empty when none.
    static QByteArray charsetFromContentType(const QByteArray &contentType);
    static QByteArray charsetFromMeta(const QByteArray &body);
};
