// The connections that join the modules of a compact chassis inside it, port to port, and the owner texts by which
// the device interconnect manager names such a chassis. The kernel-side service reports the connections as pairs of
// device lines; here they become a sorted list without duplicates, each with a name that stays the same whichever end
// reported it.
//
// As elsewhere in the system-configuration code, failures are thrown: an HRESULT value (int32_t) made with
// statusToHResult, qberr::Exception carrying a status code, or std::bad_alloc.

#pragma once

#include "qb/vrl/stringBase.h"
#include "source/common/vocabulary.h"

#include <string_view>
#include <vector>

namespace nQBSKW230 {

/// The port of a connection end that has none.
inline constexpr uint32_t kNoChassisPort = 0xFFFFFFFF;

/// One port-to-port connection between two modules. Its names are derived from its ends and built again whenever it is
/// made or copied; both are empty for a connection without a valid name (an unset device, a missing port, or a port
/// joined to itself).
class tChassisConnection
{
public:
    /// Throws std::bad_alloc.
    tChassisConnection(const tGUID& deviceA, const tGUID& deviceB, uint32_t portA, uint32_t portB);
    tChassisConnection(const tChassisConnection& other);
    tChassisConnection& operator=(const tChassisConnection& other);

    /// "{GUID}-PortN-{GUID}-PortN", the end with the lower GUID bytes (or, on one device, the lower port) first.
    const qb::vrl::WString& name() const { return name_; }
    /// The name in the system's ANSI code page.
    const qb::vrl::AString& narrowName() const { return narrowName_; }

    const tGUID& deviceA() const { return deviceA_; }
    const tGUID& deviceB() const { return deviceB_; }
    uint32_t portA() const { return portA_; }
    uint32_t portB() const { return portB_; }

    /// The same ends in the same order, or the same ends swapped.
    bool joinsSameEnds(const tChassisConnection& other) const;

private:
    void buildName();

    qb::vrl::WString name_;
    qb::vrl::AString narrowName_;
    tGUID deviceA_;
    tGUID deviceB_;
    uint32_t portA_ = kNoChassisPort;
    uint32_t portB_ = kNoChassisPort;
};

/// The braced upper-case text of a GUID, such as {5DCB1616-8ADE-4496-8D70-895D84034A17}. Throws std::bad_alloc.
qb::vrl::WString makeGuidString(const tGUID& guid);

/// The chassis of an owner text "cVEL chassis=" followed by the chassis's 36-character GUID; the all-zero GUID for any
/// other text, and when the status holds an error. A GUID that does not parse sets its failure.
tGUID parseChassisGUID(std::string_view owner, tStatus2& status);

/// Reads the "port<N>line<M>" form in which the service and the topographies name a module's lines, text after it
/// ignored. False unless both numbers are there and each fits a signed 32-bit number. A number may have blanks and a
/// sign before it.
bool parsePortAndLine(std::string_view text, int32_t& port, int32_t& line);

/// Replaces `connections` with the chassis-internal connections, sorted by name without regard to case and each one
/// once. When the service knows of none, `connections` is left as it is. Throws on failure (see above).
void getChassisConnections(std::vector<tChassisConnection>& connections);

} // namespace nQBSKW230
