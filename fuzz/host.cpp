// Starts the library before a fuzz target gets its first input.

#include "source/package/tHostedModule.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const nQBSKW230::tHostedModule module;
    return 0;
}
