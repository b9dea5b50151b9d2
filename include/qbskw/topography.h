// The topography object: what a device's topography class, made by class name, offers the routing library. The classes
// themselves live in the libraries that know each device; these interfaces are registered by name, but making or
// deleting an instance by either name gives kStatusAbstractClass.

#pragma once

#include "platform/object/tClass.h"
#include "qbskw/export.h"
#include "qbskw/topographyInformation.h"

namespace nQBSKW210 {

class QBSKW_API iTopography : public nQBLYX100::tDerives<iTopography, nQBLYX100::iCloneableExternalizable>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBSKW210::iTopography"};

    /// The class object of this interface; `status` is not touched.
    static nQBLYX100::tClass staticGetClass(int32_t& status);

    /// The device's record; never null when `status` holds no error afterwards. Callers go on reading the record
    /// after they have destroyed this object, so an implementation keeps it alive beyond the single object (shared by
    /// its clones, for instance), and a clone answers without being prepared again.
    virtual const tTopographyInformation* getTopographyInformation(int32_t& status) = 0;
};

} // namespace nQBSKW210

namespace nQBSKW230 {

class QBSKW_API iReferenceCountingTopography
    : public nQBLYX100::tDerives<iReferenceCountingTopography, nQBSKW210::iTopography>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBSKW230::iReferenceCountingTopography"};

    static nQBLYX100::tClass staticGetClass(int32_t& status);

    /// Called once, right after the object was made by class name and before its record is asked for.
    virtual void prepare(int32_t& status) = 0;

    /// Never called by the routing library.
    virtual void reserved() = 0;
};

} // namespace nQBSKW230
