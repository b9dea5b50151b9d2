// Reads arbitrary bytes as the external form of a route, terminal-operation or wired-OR settings object. The first
// byte picks the class and whether the data ends with the streams' warning or with the error that some readers give;
// the rest is the form. A read must end cleanly or with a code, never read or size anything from a count that the
// bytes cannot hold, and, once it succeeded, the settings must write a form that reads back and writes again to the
// same bytes.

#include "qbskw/primitiveSettings.h"
#include "tests/routeExperts/settingsBytes.h"

#include <cstdlib>
#include <span>

namespace {

template <class tSettings>
void readAndRoundTrip(std::span<const uint8_t> bytes, nTest::tDataEnd end)
{
    tSettings settings;
    if (nQBVOS::isError(nTest::readForm(settings, bytes, end)))
        return;
    int32_t code = 0;
    const auto first = nTest::writtenForm(settings, code);
    tSettings again;
    if (code != 0 || nTest::readForm(again, first) != 0)
        std::abort();
    const auto second = nTest::writtenForm(again, code);
    if (code != 0 || second != first)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const uint8_t> form(data + 1, size - 1);
    const auto end = data[0] & 0x80 ? nTest::tDataEnd::error : nTest::tDataEnd::warning;
    switch (data[0] % 3) {
    case 0:
        readAndRoundTrip<nQBSKW220::tRoutePrimitiveSettings>(form, end);
        break;
    case 1:
        readAndRoundTrip<nQBSKW230::tTerminalOperationPrimitiveSettings>(form, end);
        break;
    default:
        readAndRoundTrip<nQBSKW220::tWiredOrPrimitiveSettings>(form, end);
    }
    return 0;
}
