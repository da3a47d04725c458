#pragma once

#include "answer/AnswerLookup.h"

// The program's fetches for the answer lookup: plain GET, hidden web page, page-source library, decoding
// page and the failed-answer record, each with the settings' time limit.
class WebAnswerFetchers
{
public:
    // limitMs: each fetch's time limit, the settings' "main/timelimit".
    static AnswerLookup::Fetchers standard(int limitMs);
    // The same without the failed-answer record (the command-line diagnostic leaves the database alone).
    static AnswerLookup::Fetchers withoutRecord(int limitMs);
};
