// Everything that the library keeps once per process. The members are built from top to bottom before the module entry
// runs, and taken down in reverse after it; each may use only those above it.

#pragma once

#include "source/common/tProcessWide.h"
#include "source/common/toggles/runtimeToggles.h"
#include "source/skwFacade/network/hostConnections.h"
#include "source/skwFacade/network/tNetworkSocket.h"
#include "source/skwFacade/tPrivateFacadeTransport.h"
#include "source/skwFacade/tSKWFacade.h"
#include "source/skwFacade/tTopographyCache.h"
#include "source/terminalUtilities/queryTerminals.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"
#include "source/zuna-interop/redirect/binding/tImmediateRoutingSession.h"
#include "source/zuna-interop/redirect/tZunaSocketFactory.h"
#include "source/zuna-interop/routing-adaptor/demotionRegistration.h"
#include "source/zuna-interop/terminal-dictionary/binding/tZunaGuidMap.h"
#include "source/zuna-interop/terminal-dictionary/binding/tZunaTerminalMap.h"

namespace nQBSKW230 {

struct tProcessState
{
    tProcessWide<runtime_toggles::tTogglesLibrary> toggles;
    tProcessWide<tImmediateRoutingSession> immediateRoutingSession;
    tProcessWide<tZunaSocketFactory> zunaSocketFactory;
    tProcessWide<tRedirectionLevels> redirectionLevels;
    tProcessWide<tZunaGuidMap> zunaGuidMap;
    tProcessWide<tZunaTerminalMap> zunaTerminalMap;
    tProcessWide<tTransportState> transport;
    tProcessWide<tTopographyCache> topographyCache;
    tProcessWide<tDeviceCookie> deviceCookie;
    tProcessWide<tHostConnections> hostConnections;
    tProcessWide<tSKWFacade> facade;
    tProcessWide<tNetworkListenerSlot> networkListener;
    tProcessWide<tDemotionRegistry> demotionRegistry;
};

} // namespace nQBSKW230
