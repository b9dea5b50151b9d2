// What the three exported specifiers share around their implementation object: creating it and binding it to a
// manager, and the entry test of each operation that they forward to it.

#pragma once

#include "qbskw/primitiveSettingsManager.h"
#include "source/common/vocabulary.h"

#include <source_location>

namespace nQBSKW220 {

/// The implementation, or null with kStatusResourceNotInitialized, raised at the caller's place, for a specifier that
/// has none. Null also on an error status.
template <class tImplementation>
tImplementation* needed(tImplementation* implementation, tStatus2& status,
                        const std::source_location& where = std::source_location::current())
{
    if (status.isError())
        return nullptr;
    if (!implementation)
        setError(status, kStatusResourceNotInitialized, tOrigin(where, kComponentName));
    return implementation;
}

/// The same for the operations that only answer: without an implementation they answer as for a request that was
/// never made.
template <class tImplementation>
tImplementation* present(tImplementation* implementation, const tStatus2& status)
{
    return status.isError() ? nullptr : implementation;
}

/// Creates the implementation when there is none, then binds it to the manager. A failed allocation is raised at the
/// caller's place.
template <class tImplementation>
void initializeImplementation(tImplementation*& implementation, iPrimitiveSettingsManager& manager, tStatus2& status,
                              const std::source_location& where = std::source_location::current())
{
    if (status.isError())
        return;
    const tOrigin origin(where, kComponentName);
    if (!implementation)
        implementation = guarded(
            status, [] { return new tImplementation; }, origin);
    if (implementation)
        guarded(
            status, [&] { implementation->initialize(manager, status); }, origin);
}

} // namespace nQBSKW220
