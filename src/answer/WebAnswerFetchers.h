#pragma once

#include "answer/CAnswerLookup.h"

// The program's fetches for the answer lookup: plain GET, hidden web page, page-source library, decoding
// page and the failed-answer record, each with the settings' time limit.
class WebAnswerFetchers
{
public:
    static CAnswerLookup::Fetchers standard();
    // The same without the failed-answer record (the command-line diagnostic leaves the database alone).
    static CAnswerLookup::Fetchers withoutRecord();
};
