// Cutting text between markers: the one cut every reader of pages and replies is built on.
#include "FuzzInput.h"

#include "text/TextCut.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // "start NUL end NUL source" cuts with markers of the input's own, from the middle of the source on too.
    const QStringList parts = fuzzinput::fields(fuzzinput::text(data, size), 3);
    if (parts.isEmpty())
        return 0;
    const QString &start = parts.at(0);
    const QString &end = parts.at(1);
    const QString &source = parts.at(2);
    for (const qsizetype from : {qsizetype(-1), qsizetype(0), source.size() / 2, source.size(), source.size() + 1}) {
        bool found = !size; // any value: the cutter must set it
        const QString cut = TextCut::textBetween(source, start, end, &found, from);
        FUZZ_CHECK(found == !cut.isEmpty());
        if (found)
            FUZZ_CHECK(source.mid(source.indexOf(start, qMax(from, qsizetype(0)))).startsWith(start + cut + end));
        const std::optional<TextCut::Span> span = TextCut::find(source, start, end, from);
        FUZZ_CHECK(!span || (span->begin <= span->end && span->end <= source.size()));
    }
    return 0;
}
