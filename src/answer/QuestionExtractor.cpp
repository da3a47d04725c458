#include "answer/QuestionExtractor.h"

#include "core/CConfig.h"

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
    const qsizetype start = html.indexOf(pattern.start);
    if (start < 0)
        return {};
    const qsizetype questionEnd = html.indexOf(pattern.questionEnd, start);
    const qsizetype questionFrom = start + pattern.start.size();
    if (questionEnd < questionFrom)
        return {};
    const QString question = html.mid(questionFrom, questionEnd - questionFrom);
    if (question.isEmpty())
        return {};

    const qsizetype linkStart = html.indexOf(pattern.linkStart, questionEnd);
    if (linkStart < 0)
        return {};
    const qsizetype linkEnd = html.indexOf(pattern.linkEnd, linkStart);
    const qsizetype linkFrom = linkStart + pattern.linkStart.size();
    if (linkEnd < linkFrom)
        return {};
    const QString link = html.mid(linkFrom, linkEnd - linkFrom);
    if (link.isEmpty())
        return {};
    *found = true;
    return {question, link};
}

bool QuestionExtractor::isItemPage(const QString &address)
{
    for (const QString *prefix : {&CConfig::ms_tmallPrefix, &CConfig::ms_taobaoPrefix}) {
        if (!prefix->isEmpty() && address.startsWith(*prefix))
            return true;
    }
    return false;
}

bool QuestionExtractor::extractQuestion(const QString &html, QString &question, QString &itemAddress)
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
    if (!isItemPage(itemAddress)) {
        itemAddress.clear();
        return false;
    }
    return true;
}
