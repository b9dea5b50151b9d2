// Loading and unloading the shipped library, as a host process does.

#include "platform/os/module.h"
#include "platform/vos/faults.h"
#include "platform/vos/statusCodes.h"
#include "tests/support/loader.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

std::vector<std::string> callsNamed(std::string_view prefix)
{
    std::vector<std::string> calls = nQBVOS::platformCalls().calls();
    std::erase_if(calls, [&](const std::string& call) { return !call.starts_with(prefix); });
    return calls;
}

TEST(Loading, runsEveryStageInOrderOnEachLoad)
{
    for (int round = 0; round < 10; ++round) {
        nQBVOS::platformCalls().start();
        nQBOS::tModule* module = nQBOS::loadModule("qbskw2u");
        ASSERT_NE(module, nullptr);
        EXPECT_TRUE(nQBOS::isModuleLoaded("qbskw2k"));
        nQBOS::unloadModule(module);

        EXPECT_THAT(callsNamed("packageEvent"),
                    ElementsAre("packageEvent 0 qbskw2u.dll rzMain", "packageEvent 2 qbskw2u.dll rzMain",
                                "packageEvent 3 qbskw2u.dll rzMain", "packageEvent 1 qbskw2u.dll rzMain"));
        EXPECT_THAT(callsNamed("lib"), ElementsAre("libLoad vosktp://localhost/qbskw2k", "libUnload"));
        // Every sync object that the library opened at load it closed at unload.
        EXPECT_GE(nQBVOS::platformCalls().count("syncOpen"), 2u);
        EXPECT_EQ(nQBVOS::platformCalls().count("syncClose"), nQBVOS::platformCalls().count("syncOpen"));
        EXPECT_FALSE(nQBOS::isModuleLoaded("qbskw2u"));
        EXPECT_FALSE(nQBOS::isModuleLoaded("qbskw2k"));
    }
}

TEST(Loading, aFailedStartUpIsLoggedAndLeavesNothingOpen)
{
    nQBVOS::platformCalls().start();
    nQBVOS::platformCalls().fail("libLoad", nQBVOS::kStatusLibraryNotFound);
    nQBOS::tModule* module = nQBOS::loadModule("qbskw2u");
    EXPECT_EQ(module == nullptr, nTest::loaderRefusesFailedStartUp());
    nQBOS::unloadModule(module);

    const std::vector<std::string> logged = callsNamed("logEvent");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_THAT(logged[0], StartsWith("logEvent rzUser 10 .\\source\\package\\windows\\tmplW32:82 - "
                                      "DllMain(DLL_PROCESS_ATTACH) of "));
    EXPECT_THAT(logged[0], HasSubstr("qbskw2u"));
    EXPECT_THAT(logged[0], testing::EndsWith(" failed with status -50251\n"));
    // The opening undid itself: neither of its sync objects was opened, and no closing stage ran for it.
    EXPECT_EQ(nQBVOS::platformCalls().count("syncClose"), nQBVOS::platformCalls().count("syncOpen"));
    EXPECT_THAT(callsNamed("packageEvent"), ElementsAre("packageEvent 0 qbskw2u.dll rzMain"));
    EXPECT_FALSE(nQBOS::isModuleLoaded("qbskw2k"));
}

TEST(Loading, aFailedStartUpNamesAModulePathLongerThanItsBufferCutShort)
{
    char platform[4096] = {};
    ASSERT_TRUE(nQBOS::getModulePath(reinterpret_cast<const void*>(&nQBOS::loadModule), platform));
    const std::filesystem::path stack = std::filesystem::path(platform).parent_path();
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() /
        ("qbskw2u-long-path-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::path folder = scratch;
    while (folder.string().size() < 300)
        folder /= std::string(40, 'f');
    std::filesystem::create_directories(folder);
    const std::filesystem::path placed = folder / nTest::moduleFileName("qbskw2u");
    ASSERT_TRUE(nTest::placeModuleFile(stack / nTest::moduleFileName("qbskw2u"), placed));

    nQBVOS::platformCalls().start();
    nQBVOS::platformCalls().fail("libLoad", nQBVOS::kStatusLibraryNotFound);
    nQBOS::tModule* module = nTest::loadModuleFile(placed);
    EXPECT_EQ(module == nullptr, nTest::loaderRefusesFailedStartUp());
    nQBOS::unloadModule(module);
    nTest::removeFolder(scratch);

    // The message holds as much of the path as its buffer of 260 characters does.
    const std::vector<std::string> logged = callsNamed("logEvent");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_THAT(logged[0], EndsWith("DllMain(DLL_PROCESS_ATTACH) of " + placed.string().substr(0, 259) +
                                    " failed with status -50251\n"));
}

} // namespace
