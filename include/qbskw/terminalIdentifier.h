// Names one terminal name of a device's topography: the vertex that bears it and which of the vertex's names it is.

#pragma once

#include <cstdint>

namespace nQBSKW230 {

struct tTerminalIdentifier
{
    uint32_t vertex = 0;
    /// How many entries of the name table stand before this name and belong to the same vertex.
    uint32_t aliasOrdinal = 0;

    friend constexpr bool operator==(const tTerminalIdentifier&, const tTerminalIdentifier&) = default;
};

/// What a lookup gives for a name that the topography does not have.
inline constexpr tTerminalIdentifier kNoTerminal{0xFFFFFFFF, 0};

} // namespace nQBSKW230
