// The Windows module entry. The C runtime builds the process-wide objects before the first call; they are taken down
// after the last call when the module is unloaded, and left to the system when the process ends.

#include "source/package/moduleEntry.h"
#include "source/package/tProcessState.h"

#include <windows.h>

#include <new>

namespace {

// Storage that the C runtime never takes down by itself: when the process ends, the system has already ended every
// other thread, whatever lock it held at that moment, so taking anything down then could wait for ever on such a lock.
alignas(nQBSKW230::tProcessState) unsigned char processStateStorage[sizeof(nQBSKW230::tProcessState)];
nQBSKW230::tProcessState* processState = new (processStateStorage) nQBSKW230::tProcessState;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    // A detach with `reserved` set is the end of the process.
    if (reason == DLL_PROCESS_DETACH && reserved)
        return TRUE;
    const bool done = nQBSKW230::moduleEntry(reason);
    // A failed attach may be followed by more than one detach; the state goes once.
    if (reason == DLL_PROCESS_DETACH && processState) {
        processState->~tProcessState();
        processState = nullptr;
    }
    return done ? TRUE : FALSE;
}
