#pragma once

#include "core/ConfigFields.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// What one answer lookup found: the question (as it was when none was found), the item page's address, the answer
// (after a failure the last attempt's text, or as it was when nothing was fetched), and the method (1 to 3) whose
// page gave it, 0 when none did.
struct AnswerLookupResult
{
    bool accepted = false;
    QString question;
    QString itemAddress;
    QString answer;
    int method = 0;
};
Q_DECLARE_METATYPE(AnswerLookupResult)

// One lookup of a trial page's application question and its answer, as a job: extracts the question and the item
// page, fetches the item page by up to three methods in order (each as soon as the one before came back empty),
// reads the attribute's value, decodes it and checks its length, then emits finished. The fetches are handed in, so
// the same lookup serves the tabs, the command-line diagnostic and tests. Deleting the job cancels it.
class AnswerLookup : public QObject
{
    Q_OBJECT

public:
    // A fetch hands its text to reply, once. What it starts belongs to the context (the job), so it goes with it.
    using Reply = std::function<void(const QString &text)>;
    using Fetch = std::function<void(const QString &input, QObject *context, Reply reply)>;

    // How the item page is fetched and how character references are decoded. An empty function finds nothing.
    struct Fetchers
    {
        Fetch plain;                                        // method 1: a plain HTTP GET
        Fetch rendered;                                     // method 2: a hidden web page after its scripts ran
        Fetch library;                                      // method 3: the outside page-source library
        Fetch decode;                                       // the decoding page
        std::function<void(const QString &)> recordFailure; // the failed-answer record for an item address
    };

    static constexpr int kMaxAnswerLength = 20;

    explicit AnswerLookup(Fetchers fetchers, QObject *parent = nullptr);

    // The addresses an item page link starts with (main/tmallprefix, main/taobaoprefix); their defaults until set.
    void setItemPrefixes(const QStringList &prefixes) { m_itemPrefixes = prefixes; }

    // Starts the lookup; one per job. mode 0: the manual tab, 1: the random tab (only the tip texts differ).
    // question and answer are the caller's values, kept where the lookup leaves them as they were.
    void start(const QString &pageHtml, int mode, const QString &question = {}, const QString &answer = {});

signals:
    // The lookup has ended; result.accepted when an answer was found and accepted.
    void finished(const AnswerLookupResult &result);
    // A progress text for the tool bar's tip label.
    void sigTipText(const QString &text);
    // The answer was accepted: the trial page should show its top left corner.
    void sigScrollTop();

private:
    void attempt(int method);
    void attemptDone(int method, const QString &page);
    void answerRead();
    void decoded(const QString &text);
    void end(bool accepted);

    Fetchers m_fetchers;
    QStringList m_itemPrefixes{SettingsDefaults::tmallItemPrefix, SettingsDefaults::taobaoItemPrefix};
    int m_mode = 0;
    AnswerLookupResult m_result;
};
