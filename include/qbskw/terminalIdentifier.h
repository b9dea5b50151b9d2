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

/// What a lookup gives for a name that the topography does not have: the unresolved identifier.
inline constexpr tTerminalIdentifier kNoTerminal{0xFFFFFFFF, 0};
inline constexpr tTerminalIdentifier kUnresolvedTerminal = kNoTerminal;

/// What a lookup gives for the empty name, which names no terminal. A topography never gives a terminal vertex 0.
///
/// A terminal of a device that only the routing coordinator knows is named by its URI instead, beside an identifier
/// from a process-wide counter that starts at 0: its identifier may equal this one. Whether a terminal is empty is
/// therefore asked with `isEmptyTerminal`, which looks at the coordinator flag as well.
inline constexpr tTerminalIdentifier kEmptyTerminal{0, 0};

/// Whether a lookup did not find the terminal's name. Only the vertex tells: the alias ordinal is 0 anyway.
constexpr bool isUnresolvedTerminal(const tTerminalIdentifier& id)
{
    return id.vertex == kUnresolvedTerminal.vertex;
}

/// Whether a terminal, by its identifier and its coordinator flag (non-zero for a terminal that only the coordinator
/// knows), names no terminal at all.
constexpr bool isEmptyTerminal(const tTerminalIdentifier& id, uint32_t coordinatorFlag)
{
    return coordinatorFlag == 0 && id == kEmptyTerminal;
}

} // namespace nQBSKW230
