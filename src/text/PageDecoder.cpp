#include "text/PageDecoder.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

QString decodeWith(const QByteArray &charset, const QByteArray &body, bool *ok)
{
    QByteArray name = charset.trimmed().toLower();
    // GBK and GB2312 are subsets of GB18030; one decoder reads all three.
    if (name == "gbk" || name == "gb2312" || name == "x-gbk")
        name = "GB18030";
    QStringDecoder decoder(name.constData());
    *ok = decoder.isValid();
    return *ok ? QString(decoder(body)) : QString();
}

// A <meta> tag is found by reading the page's bytes as ASCII, so it can only name a charset that keeps ASCII as
// it is. A page that names another one (UTF-16, UTF-7, an EBCDIC page, HZ) is not in it: the name is no declaration.
bool keepsAscii(const QByteArray &charset)
{
    static const QByteArray probe = [] {
        QByteArray bytes("\t\r\n~{+AGE-~}");
        for (char c = 0x20; c < 0x7f; ++c)
            bytes += c;
        return bytes;
    }();
    bool ok = false;
    const QString text = decodeWith(charset, probe, &ok);
    return ok && text == QLatin1String(probe);
}

} // namespace

QByteArray PageDecoder::charsetFromContentType(const QByteArray &contentType)
{
    static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_\\-:.]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto match = re.match(QString::fromLatin1(contentType));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

QByteArray PageDecoder::charsetFromMeta(const QByteArray &body)
{
    // Declarations sit in the head; the first few KiB are enough and keep this fast on large pages.
    const QByteArray head = body.left(4096);
    static const QRegularExpression re(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9_\\-:.]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto match = re.match(QString::fromLatin1(head));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

QString PageDecoder::decode(const QByteArray &body, const QByteArray &contentType)
{
    bool ok = false;
    QByteArray fromMeta = charsetFromMeta(body);
    if (!fromMeta.isEmpty() && !keepsAscii(fromMeta))
        fromMeta.clear();
    for (const QByteArray &charset : {charsetFromContentType(contentType), fromMeta}) {
        if (charset.isEmpty())
            continue;
        const QString text = decodeWith(charset, body, &ok);
        if (ok)
            return text;
    }
    return decodeWith("GB18030", body, &ok);
}
