// The Windows module entry. The C runtime builds the process-wide objects before the first call and takes them down
// after the last.

#include "source/package/moduleEntry.h"
#include "source/package/tProcessState.h"

#include <windows.h>

namespace {

nQBSKW230::tProcessState processState;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    return nQBSKW230::moduleEntry(reason) ? TRUE : FALSE;
}
