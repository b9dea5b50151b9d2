// The registered classes of the two topography interfaces. Both are abstract: asking for an instance by either name
// gives kStatusAbstractClass, and the concrete topography classes register their own names in their own libraries.

#include "qbskw/topography.h"

namespace {

const nQBLYX100::tClassRegistration<nQBSKW210::iTopography> topographyClass;
const nQBLYX100::tClassRegistration<nQBSKW230::iReferenceCountingTopography> referenceCountingTopographyClass;

} // namespace

namespace nQBSKW210 {

nQBLYX100::tClass iTopography::staticGetClass(int32_t&)
{
    return nQBLYX100::classOf<iTopography>();
}

} // namespace nQBSKW210

namespace nQBSKW230 {

nQBLYX100::tClass iReferenceCountingTopography::staticGetClass(int32_t&)
{
    return nQBLYX100::classOf<iReferenceCountingTopography>();
}

} // namespace nQBSKW230
