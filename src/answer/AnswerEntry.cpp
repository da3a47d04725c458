#include "answer/AnswerEntry.h"

#include "core/EventLines.h"
#include "web/PageCalls.h"
#include "web/PageScripts.h"

#include <QDebug>
#include <QWebEnginePage>

void AnswerEntry::writeAnswer(QWebEnginePage *page, const QString &answer, QObject *context, std::function<void()> done,
                              int limitMs)
{
    // Not waited for: scripts run in the order they are sent, so the answer's script covers it.
    if (page)
        page->runJavaScript(PageScripts::scrollTo(0, 0));
    qCDebug(lcEvents) << EventLine::WritingAnswer;
    PageCalls::runScript(
        page, PageScripts::setFieldValue(kAnswerInputId, answer), context,
        [done = std::move(done)](bool, const QVariant &) { done(); }, limitMs);
}
