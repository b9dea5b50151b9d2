// The staged start-up and shut-down that the module entry runs for each load event.

#include "source/package/moduleEntry.h"

#include "platform/os/module.h"
#include "platform/vos/eventLog.h"
#include "source/skwFacade/tPrivateFacadeTransport.h"
#include "source/zuna-interop/routing-adaptor/demotionRegistration.h"

#include <array>
#include <cstring>

#ifndef QB_BUILD_TEXT
#define QB_BUILD_TEXT "unknown build"
#endif

namespace nQBSKW230 {

namespace {

constexpr const char* kModuleFileName = "qbskw2u.dll";
constexpr const char* kBuildText = QB_BUILD_TEXT;
constexpr const char* kEventCategory = "rzMain";
constexpr const char* kFailureCategory = "rzUser";
constexpr uint32_t kFailureLevel = 10;
constexpr const char* kProcessAttachPrefix = ".\\source\\package\\windows\\tmplW32:82 - ";
constexpr const char* kThreadAttachPrefix = ".\\source\\package\\windows\\tmplW32:92 - ";

enum tStage : uint32_t
{
    kStageOpen = 0,
    kStageClose = 1,
    kStageStarted = 2,
    kStageStopping = 3,
    kStageThreadAttach = 4,
    kStageThreadDetach = 5
};

// Plain values: the loader calls the entry one reason at a time.
int32_t stageOpenDone = 0;
int32_t stageStartedDone = 0;
std::array<char, 260> modulePath{};

void logPackageEvent(uint32_t event)
{
    pkgModulePackageEventLog(event, kModuleFileName, kBuildText, kEventCategory, runModuleStage);
}

void logFailure(const char* prefix, const char* format, int32_t status)
{
    // A path longer than the buffer is named as far as it fits.
    if (!nQBOS::getModulePathCutToFit(reinterpret_cast<const void*>(&runModuleStage), modulePath)) {
        std::strncpy(modulePath.data(), "Unknown", modulePath.size() - 1);
        modulePath.back() = '\0';
    }
    _vosLogEvent(kFailureCategory, prefix, kFailureLevel, "", format, modulePath.data(), status);
}

bool attachProcess()
{
    stageOpenDone = 0;
    stageStartedDone = 0;
    logPackageEvent(kStageOpen);
    int32_t status = runModuleStage(kStageOpen);
    if (status >= 0) {
        stageOpenDone = 1;
        logPackageEvent(kStageStarted);
        status = runModuleStage(kStageStarted);
    }
    if (status < 0) {
        logFailure(kProcessAttachPrefix, "DllMain(DLL_PROCESS_ATTACH) of %s failed with status %d\n", status);
        return false;
    }
    stageStartedDone = 1;
    return true;
}

void detachProcess()
{
    // The demotion watchers wait in the transport: they stop before it closes.
    stopDemotionWatchers();
    if (stageStartedDone == 1) {
        runModuleStage(kStageStopping);
        logPackageEvent(kStageStopping);
    }
    if (stageOpenDone == 1) {
        runModuleStage(kStageClose);
        logPackageEvent(kStageClose);
    }
}

} // namespace

bool moduleEntry(uint32_t reason)
{
    switch (reason) {
    case kProcessAttach:
        return attachProcess();
    case kProcessDetach:
        detachProcess();
        return true;
    case kThreadAttach:
        if (const int32_t status = runModuleStage(kStageThreadAttach); status < 0) {
            logFailure(kThreadAttachPrefix, "DllMain(DLL_THREAD_ATTACH) of %s failed with status %d\n", status);
            return false;
        }
        return true;
    case kThreadDetach:
        runModuleStage(kStageThreadDetach);
        return true;
    default:
        return true;
    }
}

int32_t runModuleStage(uint32_t stage)
{
    return privateFacadeTransportEntry(stage);
}

} // namespace nQBSKW230
