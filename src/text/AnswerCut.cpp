#include "text/AnswerCut.h"

#include "text/TextCut.h"

#include <QStringBuilder>

QString AnswerCut::plainSeparator(const QString &question)
{
    return QLatin1Char('>') % question % QLatin1Char(':');
}

QString AnswerCut::blankSeparator(const QString &question)
{
    return QLatin1Char('>') % question % QStringLiteral(":&nbsp;");
}

QString AnswerCut::readAnswer(const QString &itemPage, const QString &question, bool blankFirst)
{
    const QString first = blankFirst ? blankSeparator(question) : plainSeparator(question);
    const QString second = blankFirst ? plainSeparator(question) : blankSeparator(question);
    const QString answer = TextCut::textBetween(itemPage, first, kEndMarker).trimmed();
    if (!answer.isEmpty())
        return answer;
    return TextCut::textBetween(itemPage, second, kEndMarker).trimmed();
}
