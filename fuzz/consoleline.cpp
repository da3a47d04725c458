// Turning a page's console message into the one short line the log takes.
#include "FuzzInput.h"

#include "text/ConsoleLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // UTF-16 as it comes from the page's script, lone surrogates included, and the same bytes read as UTF-8.
    for (const QString &message : {fuzzinput::utf16(data, size), fuzzinput::text(data, size)}) {
        const QString line = ConsoleLine::filter(message);
        FUZZ_CHECK(line.size() <= ConsoleLine::kMaxLength);
        FUZZ_CHECK(line == line.trimmed() && !line.contains(QLatin1String("  ")));
        FUZZ_CHECK(ConsoleLine::filter(line) == line);
        for (qsizetype i = 0; i < line.size(); ++i) {
            char32_t code = line.at(i).unicode();
            if (QChar::isHighSurrogate(code)) {
                // Every half of a pair has its other half.
                FUZZ_CHECK(i + 1 < line.size() && line.at(i + 1).isLowSurrogate());
                code = QChar::surrogateToUcs4(line.at(i), line.at(i + 1));
                ++i;
            }
            FUZZ_CHECK(!QChar::isSurrogate(code));
            const QChar::Category category = QChar::category(code);
            FUZZ_CHECK(category != QChar::Other_Control && category != QChar::Other_Format);
            FUZZ_CHECK(code == U' ' || !QChar::isSpace(code));
        }
    }
    return 0;
}
