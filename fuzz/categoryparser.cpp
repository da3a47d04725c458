// Cutting the category tree out of a list page's navigation block.
#include "FuzzInput.h"

#include "text/CategoryParser.h"
#include "text/TextCut.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzzinput::text(data, size);
    // Each group reads back as the chooser reads it: "top&id^" and then "sub&id," for each sub.
    for (const QString &group : CategoryParser::parseCategories(input)) {
        const QStringList headAndTail = group.split(QLatin1Char('^'));
        FUZZ_CHECK(headAndTail.size() == 2 && headAndTail.at(0).count(QLatin1Char('&')) == 1);
        FUZZ_CHECK(headAndTail.at(1).endsWith(QLatin1Char(',')));
        const QStringList subs = headAndTail.at(1).chopped(1).split(QLatin1Char(','));
        for (const QString &sub : subs)
            FUZZ_CHECK(sub.count(QLatin1Char('&')) == 1);
    }

    // "start NUL end NUL text" cuts with markers of the input's own, from the middle of the text on too.
    const QStringList parts = fuzzinput::fields(input, 3);
    if (parts.isEmpty())
        return 0;
    const QString &text = parts.at(2);
    for (const qsizetype from : {qsizetype(0), text.size() / 2, text.size(), text.size() + 1}) {
        const QString cut = TextCut::textBetween(text, parts.at(0), parts.at(1), nullptr, from);
        FUZZ_CHECK(text.contains(cut));
    }
    return 0;
}
