// Reading an SMTP server's reply line by line, as the client does with what its socket received.
#include "FuzzInput.h"

#include "text/SmtpReply.h"

#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray received = fuzzinput::bytes(data, size);
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Lines keep their LF, as the socket's readLine() hands them over.
    for (qsizetype from = 0; from < received.size();) {
        const qsizetype lineFeed = received.indexOf('\n', from);
        const qsizetype to = lineFeed < 0 ? received.size() : lineFeed + 1;
        const QString line = decoder.decode(received.mid(from, to - from));
        if (const std::optional<QChar> replyClass = SmtpReply::finalLineClass(line))
            FUZZ_CHECK(line.startsWith(*replyClass));
        from = to;
    }
    return 0;
}
