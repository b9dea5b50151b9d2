// Tells why a terminal of a route request cannot be used. Compiling a route finds only that a name did not resolve;
// for the back-plane terminals, which depend on the chassis and the slot a device sits in, the describer finds a more
// specific code, and it describes the failure with the terminals, their devices and the attribute IDs involved.

#pragma once

#include "source/common/terminalFactsAccess.h"

#include <string>
#include <string_view>

namespace nQBSKW230 {

class tRouteErrorDescriber
{
public:
    /// The ends of a request that a description names: a wired-OR may lack all of one end.
    enum class tEnds
    {
        both,
        sourceOnly,
        destinationOnly,
    };

    tRouteErrorDescriber() = delete;

    /// Replaces `code` by the reason that the device gives for the terminal, asking the facade of this host (`remote`
    /// 0) or of `host`. The facade's failures go into `status` and leave `code` as it was. Nothing on an error status.
    static void refineTerminalErrorCode(int32_t& code, uint32_t remote, const std::string& host, const tGUID& device,
                                        const std::string& terminal, uint32_t isSource, tStatus2& status);

    /// The reason itself, from what the device says of the terminal.
    static int32_t refinedCode(const tTerminalFacts& facts, std::string_view terminal, bool isSource);

    /// Gives `error` a description naming what the attribute mode (kAttributeModeNone and its kin in
    /// qbskw/primitiveSettings.h) makes relevant: the attribute IDs, the source and
    /// the destination (each as its device and its name). An error that is described already keeps its description;
    /// a status without an error is left alone. A name that cannot be widened gives kStatusMemoryFull in `status`, and
    /// `error` stays without a description. Nothing on an error status.
    static void describeTerminalError(tStatus2& error, uint32_t attributeMode, const tGUID& sourceDevice,
                                      const std::string& sourceName, const tGUID& destinationDevice,
                                      const std::string& destinationName, int32_t attributeID,
                                      int32_t polarityAttributeID, tStatus2& status);
    /// The same, leaving out the items of an end that the request does not have.
    static void describeTerminalError(tStatus2& error, uint32_t attributeMode, const tGUID& sourceDevice,
                                      const std::string& sourceName, const tGUID& destinationDevice,
                                      const std::string& destinationName, int32_t attributeID,
                                      int32_t polarityAttributeID, tEnds ends, tStatus2& status);
};

} // namespace nQBSKW230
