// Routes a signal at redirection level 3, where route work goes to the routing coordinator: the driver describes the
// route with a route specifier as usual, the runtime hands it to the redirect supervisor, the coordinator has the
// routing library's plug-in calculate it on each board, and the plug-in's supervisor programs it into the fabric. The
// level is read once per process, so this program sets it up, in its own registry, before anything reads it.

#include "platform/os/registry.h"
#include "platform/runtime/changeList.h"
#include "platform/runtime/runtime.h"
#include "qbskw/primitiveSettingsManager.h"
#include "qbskw/routeSpecifier.h"
#include "simulator/coordinator/testing.h"
#include "simulator/machine/sampleMachine.h"
#include "simulator/supervisors/plainSupervisors.h"

#include <cstdio>
#include <string>

namespace {

using nQBHASK100::tStatus2;

/// The driver's manager: every request it is given becomes a primitive of its runtime, under the supervisor that the
/// specifier names.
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
        supervisor_ = supervisor;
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

    const std::string& supervisor() const { return supervisor_; }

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
    std::string supervisor_;
};

bool setLevel(const char16_t* path, uint32_t level)
{
    nQBOS::tOwnedRegistryKey key;
    return nQBOS::registryCreateKey(nQBOS::registryLocalMachine(), path, nQBOS::kKeyAllAccess, key) == 0 &&
           nQBOS::registrySetValue(key.get(), u"Level", nQBOS::kRegDword, &level, sizeof level) == 0;
}

/// Both installations present, the coordinator asking for level 3 and the library allowing it.
bool redirectEverything()
{
    return setLevel(u"Software\\Quillbeck\\QB-SKW\\CurrentVersion", 1) &&
           setLevel(u"Software\\Quillbeck\\QB-ZUNA\\CurrentVersion", 1) &&
           setLevel(u"Software\\Quillbeck\\QB-ZUNA\\Configuration\\SKWRedirectionLevel", 3) &&
           setLevel(u"Software\\Quillbeck\\QB-SKW\\Configuration\\ZunaRedirectionLevelSupported", 3);
}

bool failed(const tStatus2& status, const char* what)
{
    if (status.isError())
        std::fprintf(stderr, "%s failed: status %d at %s:%u\n", what, static_cast<int>(status.code()), status.file(),
                     static_cast<unsigned>(status.line()));
    return status.isError();
}

void printCoordinatorRoutes()
{
    for (const nQBSIM::tHeldRoute& route : nQBSIM::heldRoutes())
        std::printf("    coordinator: %s -> %s, %s, trigger bus %s\n", route.source.c_str(), route.destination.c_str(),
                    route.state.c_str(), route.triggerBus.empty() ? "none" : route.triggerBus.c_str());
}

void printFabricPaths()
{
    for (const std::string& path : nQBSIM::describeProgrammedRoutes())
        std::printf("    fabric: %s\n", path.c_str());
}

} // namespace

int main()
{
    if (!redirectEverything()) {
        std::fprintf(stderr, "Cannot write the redirection level into this process's registry\n");
        return 1;
    }
    if (const int32_t code = qbsim_installSampleMachine(); code < 0) {
        std::fprintf(stderr, "qbsim_installSampleMachine failed: status %d\n", static_cast<int>(code));
        return 1;
    }

    tStatus2 status;
    nQBTEV110::iRuntime* runtime = nQBTEV110::tRuntimeFactory::createRuntime(status);
    if (failed(status, "Creating a runtime"))
        return 1;
    int result = 1;
    {
        tRuntimeManager manager(*runtime);
        nQBSKW220::tRouteSpecifier route(manager, status);
        route.setSource(u"/Digitizer/StartTrigger", status);
        route.setDestination(u"/Generator/Line0", status);
        route.compile(status);
        runtime->reserve(status);
        runtime->commit(status);
        if (!failed(status, "Routing /Digitizer/StartTrigger to /Generator/Line0")) {
            std::printf("Routed /Digitizer/StartTrigger to /Generator/Line0 through %s\n",
                        manager.supervisor().c_str());
            printCoordinatorRoutes();
            printFabricPaths();
            route.release(status);
            runtime->unreserve(status);
            if (!failed(status, "Releasing the route")) {
                std::printf("Released the route: the coordinator holds %zu routes, the fabric %zu\n",
                            nQBSIM::heldRoutes().size(), nQBSIM::describeProgrammedRoutes().size());
                result = 0;
            }
        }
    }
    tStatus2 ignored;
    nQBTEV110::tRuntimeFactory::destroyRuntime(runtime, ignored);
    return result;
}
