#pragma once

#include <QString>

class QWebEnginePage;

// Writes an answer into a trial page's answer input.
class AnswerEntry
{
public:
    static inline const QString kAnswerInputId = QStringLiteral("J_AnswerInput");

    // Scrolls the page to its top left corner and sets the answer input's value (as an escaped literal).
    // Waits for the scripts within the time limit; their results are ignored.
    static void writeAnswer(QWebEnginePage *page, const QString &answer);
};
