// Hands arbitrary bytes to the translator of status descriptions and to its value readers. Every text must give a
// result: no crash, no exception and no read past its end. The text sits in a buffer of exactly its size plus the NUL,
// so that the address sanitizer sees the first byte read beyond it.

#include "source/common/translator/jsonStatus2Description.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto text = std::make_unique<char[]>(size + 1);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';

    nQBHASK100::tStatus2Description description;
    nQBSKW230::jsonToStatus2Description(text.get(), description);

    // The readers and the cursor also meet text that the translator would have refused as a whole.
    int32_t i32;
    uint64_t u64;
    double real;
    std::u16string wide;
    nQBSKW230::jsonReadI32(text.get(), i32);
    nQBSKW230::jsonReadU64(text.get(), u64);
    nQBSKW230::jsonReadDouble(text.get(), real);
    nQBSKW230::jsonReadWideString(text.get(), wide);
    for (const char* element = nQBSKW230::jsonArrayFirst(text.get()); element;
         element = nQBSKW230::jsonArrayNext(element))
        nQBSKW230::addUsageItem(element, description);
    return 0;
}
