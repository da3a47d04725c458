#include "text/QuestionExtractor.h"

#include "text/TextCut.h"

#include <QDebug>

const QuestionExtractor::Pattern &QuestionExtractor::attributePattern()
{
    static const Pattern pattern{QStringLiteral("属性描述</a>中&nbsp;\"<em>"), QStringLiteral("</em>\"&nbsp;"),
                                 QStringLiteral("<a href=\""), QStringLiteral("\" target=\"_blank\">")};
    return pattern;
}

const QuestionExtractor::Pattern &QuestionExtractor::applicationPattern()
{
    static const Pattern pattern{QStringLiteral("申请问题 : <em>"), QStringLiteral("</em>"),
                                 QStringLiteral("<a href=\""), QStringLiteral("\" target=\"_blank\">")};
    return pattern;
}

QStringList QuestionExtractor::findQuestionAndLink(const QString &html, const Pattern &pattern, bool *found)
{
    const std::optional<TextCut::Span> question = TextCut::find(html, pattern.start, pattern.questionEnd);
    if (!question || question->isEmpty())
        return {};
    // The link is searched from where the question ends.
    const std::optional<TextCut::Span> link = TextCut::find(html, pattern.linkStart, pattern.linkEnd, question->end);
    if (!link || link->isEmpty())
        return {};
    *found = true;
    return {question->textIn(html), link->textIn(html)};
}

bool QuestionExtractor::isItemPage(const QString &address, const QStringList &itemPrefixes)
{
    for (const QString &prefix : itemPrefixes) {
        if (!prefix.isEmpty() && address.startsWith(prefix))
            return true;
    }
    return false;
}

bool QuestionExtractor::extractQuestion(const QString &html, const QStringList &itemPrefixes, QString &question,
                                        QString &itemAddress)
{
    bool found = false;
    QStringList list = findQuestionAndLink(html, attributePattern(), &found);
    if (!found)
        list = findQuestionAndLink(html, applicationPattern(), &found);
    qDebug() << "list" << list;
    if (!found || list.size() != 2)
        return false;

    question = list.at(0);
    itemAddress = list.at(1);
    itemAddress.replace(QLatin1Char(';'), QLatin1Char('&'));
    if (!isItemPage(itemAddress, itemPrefixes)) {
        itemAddress.clear();
        return false;
    }
    return true;
}
