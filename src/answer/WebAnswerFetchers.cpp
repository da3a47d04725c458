#include "answer/WebAnswerFetchers.h"

#include "persistence/ResultDatabase.h"
#include "web/CharacterReferenceDecoder.h"
#include "web/HiddenPageLoader.h"
#include "web/PageFetch.h"
#include "web/PageSourceLibrary.h"

AnswerLookup::Fetchers WebAnswerFetchers::withoutRecord(int limitMs)
{
    using Reply = AnswerLookup::Reply;
    AnswerLookup::Fetchers fetchers;
    fetchers.plain = [limitMs](const QString &address, QObject *context, Reply reply) {
        PageFetch::fetch(address, context, std::move(reply), limitMs);
    };
    fetchers.rendered = [limitMs](const QString &address, QObject *context, Reply reply) {
        HiddenPageLoader::load(
            address, context, [reply = std::move(reply)](const QString &html, bool) { reply(html); }, limitMs);
    };
    fetchers.library = [limitMs](const QString &address, QObject *context, Reply reply) {
        PageSourceLibrary::fetchSource(address, context, std::move(reply), limitMs);
    };
    fetchers.decode = [limitMs](const QString &text, QObject *context, Reply reply) {
        CharacterReferenceDecoder::decode(text, context, std::move(reply), limitMs);
    };
    return fetchers;
}

AnswerLookup::Fetchers WebAnswerFetchers::standard(int limitMs)
{
    AnswerLookup::Fetchers fetchers = withoutRecord(limitMs);
    fetchers.recordFailure = [](const QString &address) { ResultDatabase::recordFailedAnswer(address); };
    return fetchers;
}
