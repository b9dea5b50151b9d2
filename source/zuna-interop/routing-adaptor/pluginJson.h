// The JSON that the routing plug-in reads: the three texts of a route calculation, read where they lie
// (docs/plugin.md). A reader that meets bad input throws qberr::Exception carrying the status that the coordinator is
// to see; the export that called it catches it. The replies are written by pluginReplies.h.

#pragma once

#include "source/common/containers/noThrowRecords.h"
#include "source/common/containers/noThrowVector.h"
#include "source/zuna-interop/routing-adaptor/pluginRecords.h"

namespace nQBSKW230 {

class tTerminalDictionary;

/// What a terminal lookup needs: the session's dictionary, and the modifiers, whose remap flag holds for every name.
struct tParseContext
{
    const tTerminalDictionary& dictionary;
    const tRouteModifiers& modifiers;
};

/// Reads the modifiers text; anything but an object sets nothing.
void parseModifiers(const char* text, tRouteModifiers& modifiers);

/// Appends the seeds of the seeds text; anything but an array gives none.
void parseSeeds(const char* text, const tParseContext& context, tNoThrowVector<tRouteSeed>& seeds);

/// Appends the dictionary indexes of the destination-terminals text; anything but an array gives none.
void parseDestinationTerminals(const char* text, const tParseContext& context, tNoThrowVector<uint32_t>& destinations);

} // namespace nQBSKW230
