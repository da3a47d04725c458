// Finding a page's charset in its Content-Type and <meta> tags, and decoding the body by it.
#include "FuzzInput.h"

#include "text/PageDecoder.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body = fuzzinput::bytes(data, size);
    // The first line stands for the Content-Type header too.
    const qsizetype lineEnd = body.indexOf('\n');
    const QByteArray contentType = lineEnd < 0 ? body : body.left(lineEnd);
    PageDecoder::charsetFromContentType(contentType);
    PageDecoder::charsetFromMeta(body);
    PageDecoder::decode(body, contentType);

    // A page of printable ASCII reads as it is, whatever its <meta> tags say: they were read as ASCII themselves.
    const QString text = PageDecoder::decode(body);
    const bool printable = std::all_of(body.cbegin(), body.cend(), [](char c) {
        return (c >= 0x20 && c < 0x7f) || c == '\t' || c == '\r' || c == '\n';
    });
    if (printable)
        FUZZ_CHECK(text == QString::fromLatin1(body));
    return 0;
}
