// Routes signals on the simulated sample machine the way a driver does: it implements a primitive settings manager
// over a runtime, describes a route with a route specifier, compiles it, reserves and commits the runtime, and reads
// the path back from the simulated fabric. Then it shows two refusals with their descriptions, and makes and breaks an
// immediate connection. It uses only what the shipped libraries export.

#include "platform/runtime/changeList.h"
#include "platform/runtime/runtime.h"
#include "platform/status/descriptions.h"
#include "qbskw/primitiveSettingsManager.h"
#include "qbskw/routeSpecifier.h"
#include "qbskw/skwFacade.h"
#include "simulator/machine/sampleMachine.h"
#include "simulator/supervisors/plainSupervisors.h"

#include <cstdio>
#include <string>

namespace {

using nQBHASK100::tStatus2;

/// The driver's manager: every request it is given becomes a primitive of its runtime.
class tRuntimeManager final : public nQBSKW220::iPrimitiveSettingsManager
{
public:
    explicit tRuntimeManager(nQBTEV110::iRuntime& runtime) : runtime_(runtime) {}

    uint32_t isRemote(tStatus2&) override { return 0; }
    void getHostName(std::u16string&, tStatus2&) override {}
    uint32_t getRuntimePrimitiveID(tStatus2& status) override { return runtime_.allocatePrimitiveID(status); }

    void commitPrimitive(const nQBTEV100::iPrimitiveSettings& settings, const std::string& supervisor,
                         const nQBTEV100::tEnvironmentID& environment, tStatus2& status) override
    {
        apply(status, [&](auto& changes) { changes.addPrimitive(settings, supervisor, environment, status); });
    }

    void uncommitPrimitive(uint32_t& id, const nQBTEV100::tEnvironmentID& environment, tStatus2& status) override
    {
        apply(status, [&](auto& changes) { changes.removePrimitive(id, environment, status); });
    }

    void updatePrimitive(const nQBTEV100::iPrimitiveSettings& settings, const nQBTEV100::tEnvironmentID& environment,
                         uint32_t flags, tStatus2& status) override
    {
        apply(status, [&](auto& changes) { changes.updatePrimitive(settings, environment, flags, status); });
    }

private:
    template <class tChange>
    void apply(tStatus2& status, tChange&& change)
    {
        using nQBTEV100::tRuntimeSpecificationChangeListFactory;
        nQBTEV100::iRuntimeSpecificationChangeList* changes =
            tRuntimeSpecificationChangeListFactory::createChangeList(status);
        if (changes) {
            change(*changes);
            runtime_.applyChangeList(*changes, status);
        }
        tStatus2 ignored;
        tRuntimeSpecificationChangeListFactory::destroyChangeList(changes, ignored);
    }

    nQBTEV110::iRuntime& runtime_;
};

/// What a report item of a routing failure is about.
const char* labelOf(int32_t usage)
{
    switch (usage) {
    case nQBHASK100::kUsageTypeSourceTerminal:
        return "source";
    case nQBHASK100::kUsageTypeDestinationTerminal:
        return "destination";
    case nQBHASK100::kUsageTypeSourceDevice:
        return "source device";
    case nQBHASK100::kUsageTypeDestinationDevice:
        return "destination device";
    default:
        return "detail";
    }
}

/// Prints the status's code and what its description says, item by item.
void printRefusal(const char* what, const tStatus2& status)
{
    std::printf("%s: refused with status %d\n", what, static_cast<int>(status.code()));
    const auto* description = nQBLYX100::classCast<nQBHASK100::tStatus2Description>(status.description());
    if (!description)
        return;
    for (const auto& entry : description->entries())
        std::printf("    %s: %s\n", labelOf(entry.usage), nQBHASK100::toPlainText(*entry.item).c_str());
}

void printPaths()
{
    for (const std::string& path : nQBSIM::describeProgrammedRoutes())
        std::printf("    path: %s\n", path.c_str());
}

bool failed(const tStatus2& status, const char* what)
{
    if (status.isError())
        std::fprintf(stderr, "%s failed: status %d at %s:%u\n", what, static_cast<int>(status.code()), status.file(),
                     static_cast<unsigned>(status.line()));
    return status.isError();
}

/// A route in a runtime of its own, as two drivers would hold them.
struct tDriver
{
    tDriver() : runtime(nQBTEV110::tRuntimeFactory::createRuntime(status)), manager(*runtime) {}
    tDriver(const tDriver&) = delete;
    /// The route goes before its runtime, whatever the driver's status holds.
    ~tDriver()
    {
        tStatus2 ignored;
        route.release(ignored);
        nQBTEV110::tRuntimeFactory::destroyRuntime(runtime, ignored);
    }

    /// Describes the route and compiles it; the runtime then reserves and commits it.
    void routeSignal(const std::u16string& source, const std::u16string& destination)
    {
        route.initialize(manager, status);
        route.setSource(source, status);
        route.setDestination(destination, status);
        route.compile(status);
        runtime->reserve(status);
        runtime->commit(status);
    }

    tStatus2 status;
    nQBTEV110::iRuntime* runtime;
    tRuntimeManager manager;
    nQBSKW220::tRouteSpecifier route;
};

} // namespace

int main()
{
    if (const int32_t code = qbsim_installSampleMachine(); code < 0) {
        std::fprintf(stderr, "qbsim_installSampleMachine failed: status %d\n", static_cast<int>(code));
        return 1;
    }

    tDriver trigger;
    trigger.routeSignal(u"/Digitizer/StartTrigger", u"/Generator/Line0");
    if (failed(trigger.status, "Routing /Digitizer/StartTrigger to /Generator/Line0"))
        return 1;
    std::printf("Routed /Digitizer/StartTrigger to /Generator/Line0: compiled, reserved, committed\n");
    printPaths();

    tDriver conflicting;
    conflicting.routeSignal(u"/Digitizer/SampleClock", u"/Generator/Line0");
    printRefusal("Route /Digitizer/SampleClock to /Generator/Line0, which the first route drives", conflicting.status);

    tDriver misspelt;
    misspelt.routeSignal(u"/Digitizer/StartTrigger", u"/Generator/Lin0");
    printRefusal("Route /Digitizer/StartTrigger to /Generator/Lin0, a terminal that no device has", misspelt.status);
    if (!conflicting.status.isError() || !misspelt.status.isError())
        return 1;

    tStatus2 status;
    nQBSKW220::iSKWFacade& facade = nQBSKW220::iSKWFacade::getSingleton();
    facade.connectImmediate(u"/Generator/SampleClock", u"/Digitizer/Line5", 0, status);
    if (failed(status, "Connecting /Generator/SampleClock to /Digitizer/Line5 at once"))
        return 1;
    std::printf("Connected /Generator/SampleClock to /Digitizer/Line5 at once\n");
    printPaths();
    facade.disconnectImmediate(u"/Generator/SampleClock", u"/Digitizer/Line5", status);
    if (failed(status, "Disconnecting it"))
        return 1;
    std::printf("Disconnected it; what stays programmed:\n");
    printPaths();

    trigger.route.release(trigger.status);
    trigger.runtime->unreserve(trigger.status);
    if (failed(trigger.status, "Releasing the route"))
        return 1;
    std::printf("Released the route: %zu programmed routes remain\n", nQBSIM::describeProgrammedRoutes().size());
    return 0;
}
