#pragma once

#include <QString>

// Reads an attribute's value off an item page: the list entry that names the question's attribute, up to "</li>".
class AnswerCut
{
public:
    static inline const QString kEndMarker = QStringLiteral("</li>");

    // ">" question ":", and the same followed by a no-break space entity.
    static QString plainSeparator(const QString &question);
    static QString blankSeparator(const QString &question);

    // The text between the first separator and "</li>", trimmed, else the same with the second separator;
    // blankFirst tries the blank separator first.
    static QString readAnswer(const QString &itemPage, const QString &question, bool blankFirst);
};
