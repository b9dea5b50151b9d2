// A coordinator that loads the shipped library and opens a plug-in session with a demotion callback starts the
// library's watcher threads. The library then stays loaded whatever unloads it, and the process still ends cleanly.

#include "platform/os/module.h"
#include "qbskw/routingPlugin.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace {

using testing::HasSubstr;

void ignoreNotice(void*, uint32_t, qbzuna_ra_tStatus*) {}

void* reallocateReply(void* previous, uint64_t size)
{
    return std::realloc(previous, static_cast<size_t>(size));
}

template <class tFunction>
tFunction* symbol(nQBOS::tModule* module, const char* name)
{
    return reinterpret_cast<tFunction*>(nQBOS::findSymbol(module, name));
}

TEST(PluginLoading, WatchersKeepTheLibraryLoadedAndLetTheProcessEnd)
{
    nQBOS::tModule* simulator = nQBOS::loadModule("qbsimulator");
    ASSERT_NE(simulator, nullptr);
    nQBOS::tModule* library = nQBOS::loadModule("qbskw2u");
    ASSERT_NE(library, nullptr);
    const auto install = symbol<int32_t()>(simulator, "qbsim_installSampleMachine");
    const auto create = symbol<decltype(qbzuna_ra_qbskw2u_createSessionWithDemotionFunc)>(
        library, "qbzuna_ra_qbskw2u_createSessionWithDemotionFunc");
    const auto destroy =
        symbol<decltype(qbzuna_ra_qbskw2u_destroySession)>(library, "qbzuna_ra_qbskw2u_destroySession");
    const auto calculate =
        symbol<decltype(qbzuna_ra_qbskw2u_calculateRoute)>(library, "qbzuna_ra_qbskw2u_calculateRoute");
    ASSERT_TRUE(install && create && destroy && calculate);
    ASSERT_EQ(install(), 0);

    qbzuna_ra_tStatus status{0, 0, nullptr, nullptr};
    qbzuna_ra_tSession* session =
        create("5d1a0000-0000-4000-8000-000000000001", reallocateReply, ignoreNotice, nullptr, &status);
    ASSERT_EQ(status.code, 0) << (status.json ? status.json : "");
    ASSERT_NE(session, nullptr);
    // The simulated machine's own supervisor answers: nothing else needs setting up.
    char* reply = nullptr;
    EXPECT_EQ(calculate(session, R"([{"terminal":"StartTrigger","cost":0,"constraints":{}}])", R"(["Line0"])", nullptr,
                        &reply, &status),
              1u);
    EXPECT_EQ(status.code, 0);
    EXPECT_THAT(reply ? reply : "", HasSubstr(R"("destination":"Line0")"));
    std::free(reply);
    destroy(session);

    nQBOS::unloadModule(simulator);
    nQBOS::unloadModule(library);
    EXPECT_TRUE(nQBOS::isModuleLoaded("qbskw2u"));
}

} // namespace
