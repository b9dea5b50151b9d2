// Takes the record of a topography object so that the object lives as long as the record is held, whoever ends up
// holding it (a cache entry, a terminal map, a graph view).

#pragma once

#include "qbskw/topography.h"
#include "source/topography/tTopographyInformationWrapper.h"

namespace nQBSKW230 {

/// The record of `topography`, which keeps the object alive. Null, with the object destroyed, when the status holds an
/// error, when there is no object or when it hands out no record (kStatusNullPointer).
tTopographyRecord shareRecord(tOwned<nQBSKW210::iTopography> topography, tStatus2& status);

/// The same for an object just made by class name: one that counts references is prepared first, once.
tTopographyRecord prepareAndShareRecord(tOwned<nQBSKW210::iTopography> topography, tStatus2& status);

} // namespace nQBSKW230
