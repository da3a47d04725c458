// Cutting the question and the item-page link out of a trial page, and the answer out of the item page.
#include "FuzzInput.h"

#include "answer/CAnswerLookup.h"
#include "answer/QuestionExtractor.h"
#include "core/CConfig.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    CConfig::ms_tmallPrefix = QStringLiteral("http://detail.tmall.com/item.htm");
    CConfig::ms_taobaoPrefix = QStringLiteral("http://item.taobao.com/item.htm");
    return 0;
}

// A trial page, or "trial page NUL item page": then every fetch of the item page gives the second field.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzzinput::text(data, size);
    const QStringList parts = fuzzinput::fields(input, 2);
    const QString trialPage = parts.isEmpty() ? input : parts.at(0);

    for (const auto *pattern : {&QuestionExtractor::attributePattern(), &QuestionExtractor::applicationPattern()}) {
        bool found = false;
        const QStringList list = QuestionExtractor::findQuestionAndLink(trialPage, *pattern, &found);
        FUZZ_CHECK(found == !list.isEmpty());
        if (found)
            FUZZ_CHECK(list.size() == 2 && !list.at(0).isEmpty() && !list.at(1).isEmpty());
    }
    QString question;
    QString itemAddress;
    if (QuestionExtractor::extractQuestion(trialPage, question, itemAddress))
        FUZZ_CHECK(!question.isEmpty() && QuestionExtractor::isItemPage(itemAddress));

    if (parts.isEmpty())
        return 0;
    const QString &itemPage = parts.at(1);
    const auto fetch = [&itemPage](const QString &) { return itemPage; };
    CAnswerLookup lookup({fetch, fetch, fetch, [](const QString &text) { return text; }, {}});
    QString answer;
    if (lookup.findAnswer(trialPage, question, answer, 0))
        FUZZ_CHECK(!answer.isEmpty() && answer.size() <= CAnswerLookup::kMaxAnswerLength);
    return 0;
}
