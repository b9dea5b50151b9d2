// The records that the coordinator plug-in keeps in no-throw vectors. A copy takes its strings with it, and a default
// record is all zero.

#pragma once

#include "source/common/containers/noThrowString.h"

#include <cstdint>
#include <utility>

namespace nQBSKW230 {

struct tRouteSeed
{
    uint32_t terminal = 0;
    uint32_t cost = 0;
    uint8_t inversionNeeded = 0;
    tNoThrowString passthroughGroup;
    tNoThrowString srcDeviceToken;

    tRouteSeed() = default;
    tRouteSeed(const tRouteSeed& other, int32_t& status)
        : terminal(other.terminal),
          cost(other.cost),
          inversionNeeded(other.inversionNeeded),
          passthroughGroup(other.passthroughGroup, status),
          srcDeviceToken(other.srcDeviceToken, status)
    {}
    tRouteSeed(const tRouteSeed&) = delete;
    tRouteSeed& operator=(const tRouteSeed&) = delete;

    friend void swap(tRouteSeed& a, tRouteSeed& b) noexcept
    {
        std::swap(a.terminal, b.terminal);
        std::swap(a.cost, b.cost);
        std::swap(a.inversionNeeded, b.inversionNeeded);
        swap(a.passthroughGroup, b.passthroughGroup);
        swap(a.srcDeviceToken, b.srcDeviceToken);
    }
};

struct tRoutePossibility
{
    uint32_t ticket = 0;
    uint32_t destinationTerminalIndex = 0;
    uint32_t cost = 0;
    int32_t indexOfStartingSeed = 0;
    uint8_t inversionNeeded = 0;
    tNoThrowString passthroughGroup;

    tRoutePossibility() = default;
    tRoutePossibility(const tRoutePossibility& other, int32_t& status)
        : ticket(other.ticket),
          destinationTerminalIndex(other.destinationTerminalIndex),
          cost(other.cost),
          indexOfStartingSeed(other.indexOfStartingSeed),
          inversionNeeded(other.inversionNeeded),
          passthroughGroup(other.passthroughGroup, status)
    {}
    tRoutePossibility(const tRoutePossibility&) = delete;
    tRoutePossibility& operator=(const tRoutePossibility&) = delete;

    friend void swap(tRoutePossibility& a, tRoutePossibility& b) noexcept
    {
        std::swap(a.ticket, b.ticket);
        std::swap(a.destinationTerminalIndex, b.destinationTerminalIndex);
        std::swap(a.cost, b.cost);
        std::swap(a.indexOfStartingSeed, b.indexOfStartingSeed);
        std::swap(a.inversionNeeded, b.inversionNeeded);
        swap(a.passthroughGroup, b.passthroughGroup);
    }
};

struct tSessionTicket
{
    uint64_t sessionId = 0;
    uint32_t ticket = 0;
};

} // namespace nQBSKW230
