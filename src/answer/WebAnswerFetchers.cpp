#include "answer/WebAnswerFetchers.h"

#include "persistence/CResultDatabase.h"
#include "web/CharacterReferenceDecoder.h"
#include "web/HiddenPageLoader.h"
#include "web/PageFetch.h"
#include "web/PageSourceLibrary.h"
#include "web/WebWait.h"

CAnswerLookup::Fetchers WebAnswerFetchers::withoutRecord()
{
    CAnswerLookup::Fetchers fetchers;
    fetchers.plain = [](const QString &address) { return PageFetch::fetchPage(address); };
    fetchers.rendered = [](const QString &address) {
        return HiddenPageLoader::loadPageHtml(address, WebWait::defaultLimitMs());
    };
    fetchers.library = [](const QString &address) {
        return PageSourceLibrary::fetchSourceByLibrary(address, WebWait::defaultLimitMs());
    };
    fetchers.decode = [](const QString &text) { return CharacterReferenceDecoder::decodeCharacterReferences(text); };
    return fetchers;
}

CAnswerLookup::Fetchers WebAnswerFetchers::standard()
{
    CAnswerLookup::Fetchers fetchers = withoutRecord();
    fetchers.recordFailure = [](const QString &address) { CResultDatabase::recordFailedAnswer(address); };
    return fetchers;
}
