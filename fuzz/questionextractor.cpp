// Cutting the question and the item-page link out of a trial page, and the answer out of the item page.
#include "FuzzInput.h"

#include "text/AnswerCut.h"
#include "text/QuestionExtractor.h"

namespace {
const QStringList kItemPrefixes{QStringLiteral("http://detail.tmall.com/item.htm"),
                                QStringLiteral("http://item.taobao.com/item.htm")};
}

// A trial page, or "trial page NUL item page": then the answer to the page's question is read off the second field.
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
    if (QuestionExtractor::extractQuestion(trialPage, kItemPrefixes, question, itemAddress))
        FUZZ_CHECK(!question.isEmpty() && QuestionExtractor::isItemPage(itemAddress, kItemPrefixes));
    else
        FUZZ_CHECK(itemAddress.isEmpty());

    if (parts.isEmpty() || question.isEmpty())
        return 0;
    const QString &itemPage = parts.at(1);
    for (const bool blankFirst : {false, true}) {
        const QString answer = AnswerCut::readAnswer(itemPage, question, blankFirst);
        FUZZ_CHECK(answer == answer.trimmed() && itemPage.contains(answer));
    }
    return 0;
}
