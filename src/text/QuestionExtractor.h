#pragma once

#include <QString>
#include <QStringList>

// Cuts the application question and the item-page link out of a trial page's HTML.
class QuestionExtractor
{
public:
    // Start marker, question end, link start and link end of one question pattern.
    struct Pattern
    {
        QString start;
        QString questionEnd;
        QString linkStart;
        QString linkEnd;
    };

    // Attribute questions first, then free application questions.
    static const Pattern &attributePattern();
    static const Pattern &applicationPattern();

    // The question and the link of one pattern ({question, link}), or an empty list. Sets *found when both
    // are there; leaves it alone otherwise.
    static QStringList findQuestionAndLink(const QString &html, const Pattern &pattern, bool *found);

    // True when a question and an accepted item-page address were found. question receives the question
    // whenever a question and a link were found; itemAddress receives the rewritten link, and is emptied
    // when the link starts with none of itemPrefixes. Both keep their values when no question is found.
    static bool extractQuestion(const QString &html, const QStringList &itemPrefixes, QString &question,
                                QString &itemAddress);

    // The address starts with one of the prefixes, tested in order; an empty prefix accepts nothing.
    static bool isItemPage(const QString &address, const QStringList &itemPrefixes);
};
