// Version text and the range check.

#include "platform/vos/tRZVersion.h"

#include "platform/vos/statusCodes.h"

#include <cstdio>

namespace nQBVOS {

const char* tRZVersion::toString(char (&text)[kTextSize]) const
{
    static constexpr char kPhaseLetters[] = {'d', 'a', 'b', 'f'};
    std::snprintf(text, kTextSize, "%u.%u.%u%c%u", packed_ >> 24, packed_ >> 20 & 0xF, packed_ >> 16 & 0xF,
                  kPhaseLetters[packed_ >> 14 & 0x3], packed_ & 0x3FFF);
    return text;
}

int32_t tRZVersion::check(const tRZVersion& callerCurrent, const tRZVersion& callerOldestCompatible,
                          const tRZVersion& current, const tRZVersion& oldestCompatible)
{
    // Each side must lie within the other's range: the caller knows of what is installed, and what is installed
    // still serves what the caller was built for.
    const bool overlaps = callerOldestCompatible <= current && oldestCompatible <= callerCurrent;
    return overlaps ? kStatusSuccess : kStatusVersionMismatch;
}

} // namespace nQBVOS
