#include "answer/CAnswerLookup.h"

#include "core/CConfig.h"
#include "text/AnswerCut.h"
#include "text/QuestionExtractor.h"
#include "web/PageRecognition.h"

#include <QDebug>

CAnswerLookup::CAnswerLookup(Fetchers fetchers, QObject *parent) : QObject(parent), m_fetchers(std::move(fetchers)) {}

QString CAnswerLookup::attempt(int method, const QString &address, const QString &question)
{
    const std::function<QString(const QString &)> *fetch = nullptr;
    switch (method) {
    case 1:
        fetch = &m_fetchers.plain;
        break;
    case 2:
        fetch = &m_fetchers.rendered;
        break;
    default:
        fetch = &m_fetchers.library;
        break;
    }
    const QString page = *fetch ? (*fetch)(address) : QString();
    return AnswerCut::readAnswer(page, question, method == 2);
}

bool CAnswerLookup::findAnswer(const QString &pageHtml, QString &question, QString &answer, int mode)
{
    emit sigTipText(mode == 0 ? QStringLiteral("<font size=5>正在初始化答案按钮...</font>")
                              : QStringLiteral("<font size=5>正在查找答案...</font>"));
    m_answerMethod = 0;
    QString itemAddress;
    const bool found = QuestionExtractor::extractQuestion(pageHtml, {CConfig::ms_tmallPrefix, CConfig::ms_taobaoPrefix},
                                                          question, itemAddress);
    m_itemAddress = itemAddress;
    qDebug() << "问题是:" << question << "答案网址:" << itemAddress;

    bool succeeded = false;
    if (found) {
        // Own copies: a lookup started inside one of the waits below may rewrite the caller's variables.
        const QString ownQuestion = question;
        answer = attempt(1, itemAddress, ownQuestion);
        qDebug() << "fromd answer11:" << answer;
        if (!answer.isEmpty())
            m_answerMethod = 1;
        for (int method = 2; method <= 3 && answer.isEmpty(); ++method) {
            answer = attempt(method, itemAddress, ownQuestion);
            qDebug() << (method == 2 ? "fromd answer22:" : "fromd answer33:") << answer;
            if (!answer.isEmpty())
                m_answerMethod = method;
        }
        if (answer.startsWith(QLatin1String("&nbsp;")))
            answer.remove(QStringLiteral("&nbsp;"));
        if (!answer.isEmpty() && answer.contains(QLatin1String("&#"))) {
            const QString raw = answer;
            answer = m_fetchers.decode ? m_fetchers.decode(raw).trimmed() : QString();
        }
        qDebug() << "fromq answer44:" << answer;
        if (answer.isEmpty() && m_fetchers.recordFailure)
            m_fetchers.recordFailure(itemAddress);
        if (answer.isEmpty() || answer.size() > kMaxAnswerLength) {
            m_answerMethod = 0;
            return false;
        }
        succeeded = true;
    } else if (pageHtml.contains(PageRecognition::kTrialReportNeeded)) {
        answer = PageRecognition::kTrialReportAnswer;
        succeeded = true;
    }
    qDebug() << "答案是:" << answer;
    if (succeeded) {
        emit sigScrollTop();
        emit sigTipText(mode == 0 ? QStringLiteral("<font size=5>答案按钮初始化完成...</font>")
                                  : QStringLiteral("<font size=5>答案查找完成...</font>"));
    }
    return succeeded;
}
