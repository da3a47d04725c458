// Cutting the question and the item-page link out of a trial page.
#include "FuzzInput.h"

#include "answer/QuestionExtractor.h"
#include "core/CConfig.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    CConfig::ms_tmallPrefix = QStringLiteral("http://detail.tmall.com/item.htm");
    CConfig::ms_taobaoPrefix = QStringLiteral("http://item.taobao.com/item.htm");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString html = fuzzinput::text(data, size);
    for (const auto *pattern : {&QuestionExtractor::attributePattern(), &QuestionExtractor::applicationPattern()}) {
        bool found = false;
        const QStringList list = QuestionExtractor::findQuestionAndLink(html, *pattern, &found);
        FUZZ_CHECK(found == !list.isEmpty());
        if (found)
            FUZZ_CHECK(list.size() == 2 && !list.at(0).isEmpty() && !list.at(1).isEmpty());
    }

    QString question;
    QString itemAddress;
    if (QuestionExtractor::extractQuestion(html, question, itemAddress))
        FUZZ_CHECK(!question.isEmpty() && QuestionExtractor::isItemPage(itemAddress));
    return 0;
}
