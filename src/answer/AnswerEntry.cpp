#include "answer/AnswerEntry.h"

#include "web/PageScripts.h"
#include "web/WebWait.h"

#include <QDebug>
#include <QPointer>
#include <QWebEnginePage>

void AnswerEntry::writeAnswer(QWebEnginePage *page, const QString &answer)
{
    QPointer<QWebEnginePage> guard(page);
    if (!guard)
        return;
    // Not waited for: scripts run in the order they are sent, so the wait for the answer's script covers it.
    page->runJavaScript(PageScripts::scrollTo(0, 0));
    qDebug() << "准备开始写答案";
    if (guard)
        WebWait::runScript(page, PageScripts::setFieldValue(kAnswerInputId, answer));
}
