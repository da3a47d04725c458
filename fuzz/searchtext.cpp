// Telling an address from a keyword in the search field and completing it into an address to load.
#include "FuzzInput.h"

#include "text/SearchText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzzinput::text(data, size);
    SearchText::isAddress(text);
    const QString address = SearchText::completeAddress(text);
    FUZZ_CHECK(address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://")));
    FUZZ_CHECK(address.endsWith(text));
    return 0;
}
