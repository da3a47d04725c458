#include "answer/AnswerLookup.h"

#include "core/EventLines.h"
#include "text/AnswerCut.h"
#include "text/QuestionExtractor.h"
#include "web/PageRecognition.h"

#include <QDebug>

AnswerLookup::AnswerLookup(Fetchers fetchers, QObject *parent) : QObject(parent), m_fetchers(std::move(fetchers))
{
    qRegisterMetaType<AnswerLookupResult>();
}

void AnswerLookup::start(const QString &pageHtml, int mode, const QString &question, const QString &answer)
{
    m_mode = mode;
    m_result = {};
    m_result.question = question;
    m_result.answer = answer;
    emit sigTipText(mode == 0 ? QStringLiteral("<font size=5>正在初始化答案按钮...</font>")
                              : QStringLiteral("<font size=5>正在查找答案...</font>"));
    QString itemAddress;
    const bool found = QuestionExtractor::extractQuestion(pageHtml, m_itemPrefixes, m_result.question, itemAddress);
    m_result.itemAddress = itemAddress;
    qDebug() << "问题是:" << m_result.question << "答案网址:" << itemAddress;

    if (found) {
        attempt(1);
        return;
    }
    const bool trialReport = pageHtml.contains(PageRecognition::kTrialReportNeeded);
    if (trialReport)
        m_result.answer = PageRecognition::kTrialReportAnswer;
    end(trialReport);
}

void AnswerLookup::attempt(int method)
{
    const Fetch &fetch = method == 1 ? m_fetchers.plain : method == 2 ? m_fetchers.rendered : m_fetchers.library;
    if (!fetch) {
        attemptDone(method, {});
        return;
    }
    fetch(m_result.itemAddress, this, [this, method](const QString &page) { attemptDone(method, page); });
}

void AnswerLookup::attemptDone(int method, const QString &page)
{
    m_result.answer = AnswerCut::readAnswer(page, m_result.question, method == 2);
    static const char *const kLines[] = {"fromd answer11:", "fromd answer22:", "fromd answer33:"};
    qDebug() << kLines[method - 1] << m_result.answer;
    if (!m_result.answer.isEmpty()) {
        m_result.method = method;
    } else if (method < 3) {
        attempt(method + 1);
        return;
    }
    answerRead();
}

void AnswerLookup::answerRead()
{
    QString &answer = m_result.answer;
    if (answer.startsWith(QLatin1String("&nbsp;")))
        answer.remove(QStringLiteral("&nbsp;"));
    if (answer.isEmpty() || !answer.contains(QLatin1String("&#"))) {
        decoded(answer);
        return;
    }
    if (!m_fetchers.decode) {
        decoded({});
        return;
    }
    m_fetchers.decode(answer, this, [this](const QString &text) { decoded(text.trimmed()); });
}

void AnswerLookup::decoded(const QString &text)
{
    m_result.answer = text;
    qDebug() << "fromq answer44:" << text;
    if (text.isEmpty() && m_fetchers.recordFailure)
        m_fetchers.recordFailure(m_result.itemAddress);
    if (text.isEmpty() || text.size() > kMaxAnswerLength) {
        m_result.method = 0;
        // No further log line and no tip text for a refused answer.
        m_result.accepted = false;
        emit finished(m_result);
        return;
    }
    end(true);
}

void AnswerLookup::end(bool accepted)
{
    m_result.accepted = accepted;
    qCDebug(lcEvents) << EventLine::Answer << m_result.answer;
    if (accepted) {
        emit sigScrollTop();
        emit sigTipText(m_mode == 0 ? QStringLiteral("<font size=5>答案按钮初始化完成...</font>")
                                    : QStringLiteral("<font size=5>答案查找完成...</font>"));
    }
    // Last: a receiver may delete the job.
    emit finished(m_result);
}
