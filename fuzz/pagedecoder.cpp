// Finding a page's charset in its Content-Type and <meta> tags, and decoding the body by it.
#include "FuzzInput.h"

#include "core/PageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body = fuzzinput::bytes(data, size);
    // The first line stands for the Content-Type header too.
    const qsizetype lineEnd = body.indexOf('\n');
    const QByteArray contentType = lineEnd < 0 ? body : body.left(lineEnd);
    PageDecoder::charsetFromContentType(contentType);
    PageDecoder::charsetFromMeta(body);
    PageDecoder::decode(body);
    PageDecoder::decode(body, contentType);
    return 0;
}
