// The module's life where no Windows loader drives its entry.

#include "source/package/tHostedModule.h"

#include "source/package/moduleEntry.h"
#include "source/package/tProcessState.h"

namespace nQBSKW230 {

tHostedModule::tHostedModule() : state_(std::make_unique<tProcessState>())
{
    moduleEntry(kProcessAttach);
}

tHostedModule::~tHostedModule()
{
    moduleEntry(kProcessDetach);
}

} // namespace nQBSKW230
