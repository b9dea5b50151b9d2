/*
 * Turns an owned topography object into a shared pointer to its record that also keeps the object
 * alive. Preparing runs first when asked for, then the null checks, then the handover of
 * ownership; status carries the outcome through all of them.
 */
#include "source/topography/topographyRecord.h"

namespace nQBSKW230 {

tTopographyRecord shareRecord(tOwned<nQBSKW210::iTopography> topography, tStatus2& status)
{
    return guarded(status, [&]() -> tTopographyRecord {
        if (!topography) {
            setError(status, kStatusNullPointer);
            return nullptr;
        }
        const tTopographyInformation* information = topography->getTopographyInformation(status.code());
        if (status.isError())
            return nullptr;
        if (!information) {
            setError(status, kStatusNullPointer);
            return nullptr;
        }
        // The control block owns the object; should it not be had, the object goes with the exception.
        const std::shared_ptr<nQBSKW210::iTopography> owner(std::move(topography));
        // This pointer refers to information but shares owner's control block, so the object is
        // destroyed with the last copy of the record.
        return tTopographyRecord(owner, information);
    });
}

tTopographyRecord prepareAndShareRecord(tOwned<nQBSKW210::iTopography> topography, tStatus2& status)
{
    // An object that does not count references gives a null cast and goes straight on to
    // shareRecord.
    if (auto* counting = classCast<iReferenceCountingTopography>(topography.get()); counting && !status.isError())
        counting->prepare(status.code());
    return shareRecord(std::move(topography), status);
}

} // namespace nQBSKW230
