// Writing a text as a JavaScript string literal: the text must stay one literal, whatever it holds.
#include "FuzzInput.h"

#include "text/ScriptLiteral.h"

namespace {

// Reads a literal back as a JavaScript parser would, and checks that it ends exactly at its closing quote.
bool readsBack(const QString &literal, QChar quote, const QString &text)
{
    if (literal.size() < 2 || literal.front() != quote || literal.back() != quote)
        return false;
    QString value;
    for (qsizetype i = 1; i < literal.size() - 1; ++i) {
        const QChar c = literal.at(i);
        const char16_t u = c.unicode();
        // Nothing that would end the literal or the script line stands bare inside it.
        if (c == quote || u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029)
            return false;
        if (c != QLatin1Char('\\')) {
            value += c;
            continue;
        }
        if (++i >= literal.size() - 1)
            return false;
        const QChar escaped = literal.at(i);
        if (escaped == QLatin1Char('n')) {
            value += QLatin1Char('\n');
        } else if (escaped == QLatin1Char('r')) {
            value += QLatin1Char('\r');
        } else if (escaped == QLatin1Char('u')) {
            // Four hex digits, all before the closing quote.
            if (i + 4 > literal.size() - 2)
                return false;
            bool ok = false;
            const uint code = literal.mid(i + 1, 4).toUInt(&ok, 16);
            if (!ok)
                return false;
            value += QChar(char16_t(code));
            i += 4;
        } else {
            value += escaped;
        }
    }
    return value == text;
}

} // namespace

// The first byte chooses the quote; the rest is the text, as UTF-16 with lone surrogates and as UTF-8.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QChar quote = data[0] % 2 ? QLatin1Char('"') : QLatin1Char('\'');
    const std::uint8_t *rest = data + 1;
    const std::size_t restSize = size - 1;
    for (const QString &text : {fuzzinput::utf16(rest, restSize), fuzzinput::text(rest, restSize)})
        FUZZ_CHECK(readsBack(ScriptLiteral::quoted(text, quote), quote, text));
    return 0;
}
