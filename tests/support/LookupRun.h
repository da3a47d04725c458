#pragma once

#include "answer/AnswerLookup.h"

#include <QSignalSpy>
#include <QStringList>

// One answer lookup job run to its end in a test, with what it said on the way.
struct LookupRun
{
    bool ended = false;
    AnswerLookupResult result;
    QStringList tips;
    int scrolls = 0;

    // Runs a job with these fetches on the trial page's HTML and waits for its end (each fetch has its own limit).
    static LookupRun of(const AnswerLookup::Fetchers &fetchers, const QString &html, int mode,
                        const QString &question = {}, const QString &answer = {}, int waitMs = 300000)
    {
        AnswerLookup lookup(fetchers);
        return of(lookup, html, mode, question, answer, waitMs);
    }
    // The same with a job set up by the test (its item prefixes).
    static LookupRun of(AnswerLookup &lookup, const QString &html, int mode, const QString &question = {},
                        const QString &answer = {}, int waitMs = 300000)
    {
        QSignalSpy finished(&lookup, &AnswerLookup::finished);
        QSignalSpy tips(&lookup, &AnswerLookup::sigTipText);
        QSignalSpy scrolls(&lookup, &AnswerLookup::sigScrollTop);
        lookup.start(html, mode, question, answer);
        LookupRun run;
        run.ended = finished.size() == 1 || finished.wait(waitMs);
        if (run.ended)
            run.result = finished.constFirst().constFirst().value<AnswerLookupResult>();
        for (const QList<QVariant> &args : std::as_const(tips))
            run.tips << args.at(0).toString();
        run.scrolls = int(scrolls.size());
        return run;
    }
};
