#pragma once

#include <QString>

#include <functional>

class QObject;
class QWebEnginePage;

// Writes an answer into a trial page's answer input.
class AnswerEntry
{
public:
    static inline const QString kAnswerInputId = QStringLiteral("J_AnswerInput");

    // Scrolls the page to its top left corner and sets the answer input's value (as an escaped literal). done
    // comes once the script has run or its time limit (limitMs) has passed (its result is ignored), unless the
    // context has gone by then.
    static void writeAnswer(QWebEnginePage *page, const QString &answer, QObject *context, std::function<void()> done,
                            int limitMs);
};
