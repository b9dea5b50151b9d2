// The caller's side of a route request: the object through which a route, wired-OR or terminal-operation specifier
// attaches its primitive settings to the caller's runtime. The caller implements `iPrimitiveSettingsManager`, or
// `iDescriptivePrimitiveSettingsManager` to give every compiled request a descriptive ID and name as well; a specifier
// finds the latter through the class-ID cast (`nQBLYX100::classCast<iDescriptivePrimitiveSettingsManager>(manager)`).
// The library declares the interfaces and implements only their casts.
//
// Every operation that takes a status takes it last and must do nothing when it already holds an error. A manager
// reports its failures in the status and throws nothing; a failure reaches the caller of the specifier's operation as
// the manager set it. A specifier calls its manager on the thread that calls the specifier. The specifiers never
// delete a manager; it must outlive them.

#pragma once

#include "platform/object/tObject.h"
#include "platform/runtime/tEnvironmentID.h"
#include "platform/runtime/tPrimitiveSettings.h"
#include "platform/status/tStatus2.h"
#include "qbskw/export.h"

#include <cstdint>
#include <string>

namespace nQBSKW220 {

class QBSKW_API iPrimitiveSettingsManager
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBSKW220::iPrimitiveSettingsManager"};

    /// The object when `id` names this interface, else null.
    static void* ___CPPVKTCast(iPrimitiveSettingsManager* object, const nQBLYX100::tClassID* id);

    /// The object as the interface that `id` names, or null. A derived interface answers its own ID too.
    virtual void* ___CPPVKTDynamicCast(const nQBLYX100::tClassID* id);
    virtual const void* ___CPPVKTDynamicCast(const nQBLYX100::tClassID* id) const;

    virtual ~iPrimitiveSettingsManager();

    /// Non-zero when the runtime is on another host: the request then resolves its terminals there and is never
    /// handed to the routing coordinator.
    virtual uint32_t isRemote(nQBHASK100::tStatus2& status) = 0;

    /// The other host's name. The route and terminal-operation specifiers ask it only when `isRemote` answers
    /// non-zero; the wired-OR specifier asks every manager, when binding and at every compile.
    virtual void getHostName(std::u16string& hostName, nQBHASK100::tStatus2& status) = 0;

    /// The ID that the request's primitive has in the runtime: the identifier of its commit and uncommit control
    /// operations. Asked once, when a specifier is bound.
    virtual uint32_t getRuntimePrimitiveID(nQBHASK100::tStatus2& status) = 0;

    /// A slot that the library never calls; it keeps the operations below in their places.
    virtual void reserved(nQBHASK100::tStatus2& status);

    /// Attaches the settings as a new primitive, whose supervisor the runtime makes by `supervisorClassName`. The
    /// environment's first value names the supervisor family (1 the coordinator's, 2 the local one), its kind says
    /// local or remote.
    virtual void commitPrimitive(const nQBTEV100::iPrimitiveSettings& settings, const std::string& supervisorClassName,
                                 const nQBTEV100::tEnvironmentID& environment, nQBHASK100::tStatus2& status) = 0;

    /// Removes the primitive. After a failure the specifier counts it as still attached.
    virtual void uncommitPrimitive(uint32_t& runtimePrimitiveID, const nQBTEV100::tEnvironmentID& environment,
                                   nQBHASK100::tStatus2& status) = 0;

    /// Sends changed settings of an attached primitive; the specifiers pass 1 as `flags`.
    virtual void updatePrimitive(const nQBTEV100::iPrimitiveSettings& settings,
                                 const nQBTEV100::tEnvironmentID& environment, uint32_t flags,
                                 nQBHASK100::tStatus2& status) = 0;

protected:
    iPrimitiveSettingsManager() = default;
    iPrimitiveSettingsManager(const iPrimitiveSettingsManager&) = default;
    iPrimitiveSettingsManager& operator=(const iPrimitiveSettingsManager&) = default;
};

/// A manager that also describes its requests: when compiling, before it commits or updates, a specifier copies the
/// two values into its settings.
class QBSKW_API iDescriptivePrimitiveSettingsManager : public iPrimitiveSettingsManager
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBSKW220::iDescriptivePrimitiveSettingsManager"};

    /// The object when `id` names this interface or the base interface, else null.
    static void* ___CPPVKTCast(iDescriptivePrimitiveSettingsManager* object, const nQBLYX100::tClassID* id);

    void* ___CPPVKTDynamicCast(const nQBLYX100::tClassID* id) override;
    const void* ___CPPVKTDynamicCast(const nQBLYX100::tClassID* id) const override;

    ~iDescriptivePrimitiveSettingsManager() override;

    virtual int32_t getDescriptiveID(nQBHASK100::tStatus2& status) = 0;
    virtual void getDescriptiveName(std::u16string& name, nQBHASK100::tStatus2& status) = 0;

protected:
    iDescriptivePrimitiveSettingsManager() = default;
    iDescriptivePrimitiveSettingsManager(const iDescriptivePrimitiveSettingsManager&) = default;
    iDescriptivePrimitiveSettingsManager& operator=(const iDescriptivePrimitiveSettingsManager&) = default;
};

} // namespace nQBSKW220
