// The class-ID casts and destructors of the primitive-settings manager interfaces, the only part of them that the
// library implements.

#include "qbskw/primitiveSettingsManager.h"

namespace nQBSKW220 {

void* iPrimitiveSettingsManager::___CPPVKTCast(iPrimitiveSettingsManager* object, const nQBLYX100::tClassID* id)
{
    return id && *id == ___classID ? object : nullptr;
}

void* iPrimitiveSettingsManager::___CPPVKTDynamicCast(const nQBLYX100::tClassID* id)
{
    return ___CPPVKTCast(this, id);
}

const void* iPrimitiveSettingsManager::___CPPVKTDynamicCast(const nQBLYX100::tClassID* id) const
{
    return const_cast<iPrimitiveSettingsManager*>(this)->___CPPVKTDynamicCast(id);
}

iPrimitiveSettingsManager::~iPrimitiveSettingsManager() = default;

void iPrimitiveSettingsManager::reserved(nQBHASK100::tStatus2&) {}

void* iDescriptivePrimitiveSettingsManager::___CPPVKTCast(iDescriptivePrimitiveSettingsManager* object,
                                                          const nQBLYX100::tClassID* id)
{
    if (id && *id == ___classID)
        return object;
    return iPrimitiveSettingsManager::___CPPVKTCast(object, id);
}

void* iDescriptivePrimitiveSettingsManager::___CPPVKTDynamicCast(const nQBLYX100::tClassID* id)
{
    return ___CPPVKTCast(this, id);
}

const void* iDescriptivePrimitiveSettingsManager::___CPPVKTDynamicCast(const nQBLYX100::tClassID* id) const
{
    return const_cast<iDescriptivePrimitiveSettingsManager*>(this)->___CPPVKTDynamicCast(id);
}

iDescriptivePrimitiveSettingsManager::~iDescriptivePrimitiveSettingsManager() = default;

} // namespace nQBSKW220
