#pragma once

#include "answer/AnswerLookup.h"

// The program's fetches for the answer lookup: plain GET, hidden web page, page-source library, decoding
// page and the failed-answer record, each with the settings' time limit.
class WebAnswerFetchers
{
public:
    static AnswerLookup::Fetchers standard();
    // The same without the failed-answer record (the command-line diagnostic leaves the database alone).
    static AnswerLookup::Fetchers withoutRecord();
};
