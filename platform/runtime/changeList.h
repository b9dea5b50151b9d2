// Change lists: the primitives to add to a runtime, to remove from it and to give new settings, in order. A list keeps
// a clone of every settings object it is given, so the caller's may go; it is serialisable as an object, so that it can
// travel to a peer, which reads it back with readObject<iRuntimeSpecificationChangeList>.

#pragma once

#include "platform/object/tClass.h"
#include "platform/runtime/tEnvironmentID.h"
#include "platform/runtime/tPrimitiveSettings.h"

#include <vector>

namespace nQBTEV100 {

struct tRuntimeSpecificationChange
{
    enum class tKind : uint32_t
    {
        add = 1,
        remove = 2,
        update = 3,
    };

    tKind kind = tKind::add;
    uint32_t primitiveID = kNoPrimitiveID;
    /// The list's own clone; none for a removal.
    nQBLYX100::tOwned<iPrimitiveSettings> settings;
    /// Of an addition.
    std::string supervisorClassName;
    tEnvironmentID environment;
    /// Of an update: the caller's value, kept as given.
    uint32_t updateFlags = 0;
};

class QBPLATFORM_API iRuntimeSpecificationChangeList
    : public nQBLYX100::tDerives<iRuntimeSpecificationChangeList, nQBLYX100::iExternalizable>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBTEV100::iRuntimeSpecificationChangeList"};

    /// Adds the primitive with the settings' runtime primitive ID, whose supervisor is made by `supervisorClassName`.
    /// Settings that cannot be cloned give kStatusWrongClass; an empty class name kStatusInvalidArgument.
    virtual void addPrimitive(const iPrimitiveSettings& settings, std::string_view supervisorClassName,
                              const tEnvironmentID& environment, nQBHASK100::tStatus2& status) = 0;
    virtual void removePrimitive(uint32_t primitiveID, const tEnvironmentID& environment,
                                 nQBHASK100::tStatus2& status) = 0;
    /// New settings for the primitive with the settings' runtime primitive ID.
    virtual void updatePrimitive(const iPrimitiveSettings& settings, const tEnvironmentID& environment, uint32_t flags,
                                 nQBHASK100::tStatus2& status) = 0;
    /// Forgets every change.
    virtual void clear(nQBHASK100::tStatus2& status) = 0;

    /// The changes in the order they were made.
    virtual const std::vector<tRuntimeSpecificationChange>& getChanges() const = 0;
};

class QBPLATFORM_API tRuntimeSpecificationChangeListFactory
{
public:
    /// An empty list; null when the status holds an error or there is no memory.
    static iRuntimeSpecificationChangeList* createChangeList(nQBHASK100::tStatus2& status);

    /// Destroys the list whatever the status holds, and clears the pointer. Null does nothing.
    static void destroyChangeList(iRuntimeSpecificationChangeList*& list, nQBHASK100::tStatus2& status);
};

} // namespace nQBTEV100
