// The local supervisors of route requests, as the driver framework would run them beside a driver: a route, a
// terminal operation and a wired-OR, each carried out on the simulated switch fabric. They know their settings only by
// the bytes of their external form. Reserving claims what the request needs in the fabric, so that a conflicting
// request is refused then; the commit control operation programs it and the uncommit one takes the programming back;
// release gives everything up.
//
// The classes are registered under the names that the specifiers commit local requests with; the sample machine
// registers them.

#pragma once

#include "platform/runtime/iPrimitiveSupervisor.h"
#include "platform/runtime/tControlOperation.h"
#include "simulator/export.h"
#include "simulator/supervisors/settingsForms.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace nQBSIM {

/// What the three supervisors share: the request is read at initialize and at every setSettings, its fabric tickets
/// are taken at reserve (or at commit, for a deferred terminal operation), programmed at commit and unprogrammed at
/// uncommit. Commit and uncommit may come twice (from the runtime's commit and from the caller's control operation):
/// the second does nothing. Control operations other than those two give kStatusNotSupported.
class tFabricSupervisor : public nQBLYX100::tDerives<tFabricSupervisor, nQBTEV100::iPrimitiveSupervisor>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBSIM::tFabricSupervisor"};

    tFabricSupervisor() = default;
    tFabricSupervisor(const tFabricSupervisor&) = delete;
    /// Gives back whatever the runtime did not release.
    ~tFabricSupervisor() override;

    void initialize(const nQBTEV100::iPrimitiveSettings* settings, nQBLYX100::tObject* runtime,
                    nQBHASK100::tStatus2& status) override;
    void setSettings(const nQBTEV100::iPrimitiveSettings* settings, nQBHASK100::tStatus2& status) override;
    void reserve(nQBHASK100::tStatus2& status) override;
    void release(nQBHASK100::tStatus2& status) override;
    void control(uint32_t opcode, nQBTEV100::tDelegatingControlParameterBlock* request,
                 nQBTEV100::tDelegatingControlParameterBlock* reply, nQBHASK100::tStatus2& status) override;
    void cleanup(nQBHASK100::tStatus2& status) override;

protected:
    /// Reads the request from the settings' bytes; a status code.
    virtual int32_t read(std::span<const uint8_t> form) = 0;
    /// Claims what the request needs, appending a ticket for each claim. On a failure the claims made so far are
    /// given back by the caller.
    virtual void claim(std::vector<uint32_t>& tickets, nQBHASK100::tStatus2& status) = 0;
    /// Whether the claims are made only at commit, and given back at uncommit.
    virtual bool claimsAtCommit() const { return false; }
    /// Whether commit programs the claims (a reservation alone may be all that a request asks).
    virtual bool programsAtCommit() const { return true; }

    /// The settings class, under which the fabric shows the claims.
    std::string_view settingsClass() const { return settingsClass_; }

private:
    void take(nQBHASK100::tStatus2& status);
    void program(nQBHASK100::tStatus2& status);
    void unprogram(nQBHASK100::tStatus2& status);
    void giveBack(nQBHASK100::tStatus2& status);

    std::string settingsClass_;
    std::vector<uint32_t> tickets_;
    bool claimed_ = false;
    bool programmed_ = false;
};

/// Routes the source to each destination; a refused route's status names its source and destination.
class tRouteSupervisor final : public nQBLYX100::tDerives<tRouteSupervisor, tFabricSupervisor>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBSKW220::tRoutePrimitiveSupervisor"};

protected:
    int32_t read(std::span<const uint8_t> form) override;
    void claim(std::vector<uint32_t>& tickets, nQBHASK100::tStatus2& status) override;

private:
    tRouteRequest request_;
};

/// Holds the named terminals and resets them to floating. Flavour 0 holds them from reserve and resets them at
/// commit; flavours 1 and 3 do both at commit and let go at uncommit; flavour 2 only holds them. Any other flavour
/// does nothing. Unnamed terminals are skipped; with errorOnReservationFailure 0, a terminal in use is skipped too.
class tTerminalOperationSupervisor final : public nQBLYX100::tDerives<tTerminalOperationSupervisor, tFabricSupervisor>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBSKW230::tTerminalOperationPrimitiveSupervisor"};

protected:
    int32_t read(std::span<const uint8_t> form) override;
    void claim(std::vector<uint32_t>& tickets, nQBHASK100::tStatus2& status) override;
    bool claimsAtCommit() const override;
    bool programsAtCommit() const override;

private:
    tTerminalOperationRequest request_;
};

/// The fabric lets one driver drive a vertex, so a wired-OR is simulated by routing its first source to every
/// destination and holding each further source for the wired-OR. Member kinds other than 0 and 2 are refused with
/// kStatusInvalidArgument.
class tWiredOrSupervisor final : public nQBLYX100::tDerives<tWiredOrSupervisor, tFabricSupervisor>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBSKW220::tWiredOrPrimitiveSupervisor"};

protected:
    int32_t read(std::span<const uint8_t> form) override;
    void claim(std::vector<uint32_t>& tickets, nQBHASK100::tStatus2& status) override;

private:
    tWiredOrRequest request_;
};

/// The vertex of a terminal of one of the sample machine's devices, by its name or an alias, ignoring ASCII case.
/// kStatusDriverDeviceGUIDNotFound for another device, kStatusTerminalNotFound for a name that the device lacks.
int32_t vertexOfTerminal(const tPlainGUID& device, std::string_view name, uint32_t& vertex);

/// The routes that the fabric holds programmed: first the supervisors' routes, then the immediate connections. Each is
/// the full names of the terminals it passes, joined by " -> "; a terminal of a device that the sample machine lacks
/// is shown by its GUID and vertex. Refusals of a route supervisor name the two ends the same way.
QBSIMULATOR_API std::vector<std::string> describeProgrammedRoutes();

} // namespace nQBSIM
