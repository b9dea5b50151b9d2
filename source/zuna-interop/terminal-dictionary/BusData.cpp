// The bus of a terminal dictionary entry.

#include "source/zuna-interop/terminal-dictionary/tTerminalDictionary.h"

namespace nQBSKW230 {

void BusData::assign(std::string_view name, std::string_view type, int32_t line, tStatus2& status)
{
    const bool copied = guarded(status, false, [&] {
        busName = name;
        busType = type;
        return true;
    });
    busLine = line;
    if (!copied) {
        busName.clear();
        busType.clear();
        busLine = 0;
    }
}

} // namespace nQBSKW230
