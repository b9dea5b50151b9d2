// An entry of the terminal dictionary: one terminal name of a device and its attributes.

#include "source/zuna-interop/terminal-dictionary/tTerminalDictionary.h"

namespace nQBSKW230 {

TerminalData::TerminalData(std::string_view name, uint32_t index, tTerminalVisibility visibility,
                           std::string_view busName, std::string_view busType, int32_t busLine,
                           std::string_view canonicalName, bool isMaskedOut, bool isOwned, bool bounceOffInput,
                           tStatus2& status)
    : index(index),
      visibility(visibility),
      isMaskedOut(isMaskedOut),
      isAlias(name != canonicalName),
      isOwned(isOwned),
      allowBounceOff(bounceOffInput && !busType.empty())
{
    guarded(status, [&] {
        this->name = name;
        this->canonicalName = canonicalName;
    });
    bus.assign(busName, busType, busLine, status);
    if (status.isError()) {
        bus.busName.clear();
        bus.busType.clear();
        bus.busLine = 0;
    }
}

} // namespace nQBSKW230
