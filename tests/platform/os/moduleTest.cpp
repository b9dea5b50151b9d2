// Loading the stack's libraries by plain name and asking which module holds an address, on either system.

#include "platform/os/module.h"

#include <gmock/gmock.h>

#include <array>
#include <span>
#include <string>

namespace {

using testing::HasSubstr;

/// Unloads what it holds.
struct tLoaded
{
    explicit tLoaded(const std::string& name) : module(nQBOS::loadModule(name)) {}
    ~tLoaded() { nQBOS::unloadModule(module); }
    tLoaded(const tLoaded&) = delete;

    nQBOS::tModule* module;
};

TEST(Module, findsTheStacksLibraryBesidePlatformAndItsExports)
{
    const tLoaded kernel("qbskw2k");
    ASSERT_NE(kernel.module, nullptr);
    EXPECT_TRUE(nQBOS::isModuleLoaded("qbskw2k"));

    void* entry = nQBOS::findSymbol(kernel.module, "vosGetInterface");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(nQBOS::findSymbol(kernel.module, "noSuchExport"), nullptr);
    EXPECT_EQ(nQBOS::findSymbol(nullptr, "vosGetInterface"), nullptr);

    std::array<char, 4096> path{};
    ASSERT_TRUE(nQBOS::getModulePath(entry, path));
    EXPECT_THAT(std::string(path.data()), HasSubstr("qbskw2k"));
}

TEST(Module, refusesWhatItCannotLoadOrName)
{
    EXPECT_EQ(nQBOS::loadModule("qbNoSuchLibrary"), nullptr);
    EXPECT_FALSE(nQBOS::isModuleLoaded("qbNoSuchLibrary"));
    nQBOS::unloadModule(nullptr);

    std::array<char, 4096> path{};
    EXPECT_FALSE(nQBOS::getModulePath(nullptr, path));

    // A path that does not fit, NUL and all, is not written cut short and called a success.
    const tLoaded kernel("qbskw2k");
    void* entry = nQBOS::findSymbol(kernel.module, "vosGetInterface");
    ASSERT_TRUE(nQBOS::getModulePath(entry, path));
    const size_t length = std::string(path.data()).size();
    std::array<char, 4096> exact{};
    EXPECT_TRUE(nQBOS::getModulePath(entry, std::span(exact).first(length + 1)));
    EXPECT_FALSE(nQBOS::getModulePath(entry, std::span(exact).first(length)));
    EXPECT_FALSE(nQBOS::getModulePath(entry, std::span(exact).first(0)));
}

TEST(Module, cutsAPathThatDoesNotFitWhenAskedTo)
{
    const tLoaded kernel("qbskw2k");
    void* entry = nQBOS::findSymbol(kernel.module, "vosGetInterface");
    std::array<char, 4096> whole{};
    ASSERT_TRUE(nQBOS::getModulePath(entry, whole));
    const std::string path(whole.data());

    for (const size_t room : {size_t{1}, size_t{8}, path.size(), path.size() + 1, whole.size()}) {
        SCOPED_TRACE(room);
        std::array<char, 4096> cut;
        cut.fill('x');
        ASSERT_TRUE(nQBOS::getModulePathCutToFit(entry, std::span(cut).first(room)));
        EXPECT_EQ(std::string(cut.data()), path.substr(0, room - 1));
    }
    std::array<char, 16> none{};
    EXPECT_FALSE(nQBOS::getModulePathCutToFit(entry, std::span(none).first(0)));
    EXPECT_FALSE(nQBOS::getModulePathCutToFit(nullptr, none));
}

} // namespace
