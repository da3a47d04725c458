// Cutting text between markers, and telling pages apart by their marker texts.
#include "FuzzInput.h"

#include "web/PageRecognition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzzinput::text(data, size);
    PageRecognition::recognise(input);
    PageRecognition::trialTitle(input);
    PageRecognition::needsPersonalData(input);

    // "start NUL end NUL source" cuts with markers of the input's own.
    const QStringList parts = fuzzinput::fields(input, 3);
    if (parts.isEmpty())
        return 0;
    const QString &start = parts.at(0);
    const QString &end = parts.at(1);
    const QString &source = parts.at(2);
    bool found = !size; // any value: the cutter must set it
    const QString cut = PageRecognition::textBetween(source, start, end, &found);
    FUZZ_CHECK(found == !cut.isEmpty());
    if (found)
        FUZZ_CHECK(source.mid(source.indexOf(start)).startsWith(start + cut + end));
    return 0;
}
