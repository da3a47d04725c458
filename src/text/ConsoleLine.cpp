#include "text/ConsoleLine.h"

namespace {

bool isBlank(char32_t code)
{
    const QChar::Category category = QChar::category(code);
    return category == QChar::Other_Control || category == QChar::Other_Format || code == QChar::LineSeparator ||
           code == QChar::ParagraphSeparator || QChar::isSpace(code);
}

} // namespace

QString ConsoleLine::filter(const QString &message)
{
    QString line;
    line.reserve(qMin(message.size(), qsizetype(kMaxLength)));
    // By code point: a format character beyond the first plane (a tag character) is two UTF-16 units.
    for (qsizetype i = 0; i < message.size();) {
        char32_t code = message.at(i).unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < message.size() && message.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(message.at(i), message.at(i + 1));
            i += 2;
        } else {
            if (QChar::isSurrogate(code))
                code = QChar::ReplacementCharacter;
            i += 1;
        }
        if (isBlank(code)) {
            if (!line.isEmpty() && !line.endsWith(QLatin1Char(' ')))
                line += QLatin1Char(' ');
        } else if (QChar::requiresSurrogates(code)) {
            if (line.size() + 2 > kMaxLength)
                break;
            line += QChar(QChar::highSurrogate(code));
            line += QChar(QChar::lowSurrogate(code));
        } else {
            line += QChar(char16_t(code));
        }
        if (line.size() >= kMaxLength)
            break;
    }
    return line.trimmed();
}
