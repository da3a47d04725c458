#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Finds the answer to a trial page's application question: extracts the question and the item page,
// fetches the item page by up to three methods in order, reads the attribute's value, decodes it and
// checks its length. The fetches are handed in, so the same lookup serves the tabs, the command-line
// diagnostic and tests.
class CAnswerLookup : public QObject
{
    Q_OBJECT

public:
    // How the item page is fetched and how character references are decoded. An empty function finds nothing.
    struct Fetchers
    {
        std::function<QString(const QString &)> plain;      // method 1: a plain HTTP GET
        std::function<QString(const QString &)> rendered;   // method 2: a hidden web page after its scripts ran
        std::function<QString(const QString &)> library;    // method 3: the outside page-source library
        std::function<QString(const QString &)> decode;     // the decoding page
        std::function<void(const QString &)> recordFailure; // the failed-answer record for an item address
    };

    static constexpr int kMaxAnswerLength = 20;

    explicit CAnswerLookup(Fetchers fetchers, QObject *parent = nullptr);

    // mode 0: the manual tab, 1: the random tab (only the tip texts differ). question and answer are in-out
    // as the tabs keep them. True when an answer was found and accepted.
    bool findAnswer(const QString &pageHtml, QString &question, QString &answer, int mode);

    // The item address of the last lookup; empty when none was accepted.
    QString itemAddress() const { return m_itemAddress; }
    // The method (1 to 3) whose page gave the last answer; 0 when none did.
    int answerMethod() const { return m_answerMethod; }

signals:
    // A progress text for the tool bar's tip label.
    void sigTipText(const QString &text);
    // The answer was accepted: the trial page should show its top left corner.
    void sigScrollTop();

private:
    QString attempt(int method, const QString &address, const QString &question);

    Fetchers m_fetchers;
    QString m_itemAddress;
    int m_answerMethod = 0;
};
