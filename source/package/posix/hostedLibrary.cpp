// On Linux the shared library drives its own entry: after its process-wide objects are built at load, and before
// they go at unload.

#include "source/package/tHostedModule.h"

namespace {

const nQBSKW230::tHostedModule hostedModule;

} // namespace
