#include "answer/WebAnswerFetchers.h"

#include "persistence/ResultDatabase.h"
#include "web/CharacterReferenceDecoder.h"
#include "web/HiddenPageLoader.h"
#include "web/PageCalls.h"
#include "web/PageFetch.h"
#include "web/PageSourceLibrary.h"

AnswerLookup::Fetchers WebAnswerFetchers::withoutRecord()
{
    using Reply = AnswerLookup::Reply;
    AnswerLookup::Fetchers fetchers;
    fetchers.plain = [](const QString &address, QObject *context, Reply reply) {
        PageFetch::fetch(address, context, std::move(reply));
    };
    fetchers.rendered = [](const QString &address, QObject *context, Reply reply) {
        HiddenPageLoader::load(
            address, context, [reply = std::move(reply)](const QString &html, bool) { reply(html); },
            PageCalls::defaultLimitMs());
    };
    fetchers.library = [](const QString &address, QObject *context, Reply reply) {
        PageSourceLibrary::fetchSource(address, context, std::move(reply), PageCalls::defaultLimitMs());
    };
    fetchers.decode = [](const QString &text, QObject *context, Reply reply) {
        CharacterReferenceDecoder::decode(text, context, std::move(reply));
    };
    return fetchers;
}

AnswerLookup::Fetchers WebAnswerFetchers::standard()
{
    AnswerLookup::Fetchers fetchers = withoutRecord();
    fetchers.recordFailure = [](const QString &address) { ResultDatabase::recordFailedAnswer(address); };
    return fetchers;
}
