// Another host's devices through the shipped libraries alone: a second process serves the sample machine on a
// loopback port, and this one lists its terminals, reads a route table, queries a path and makes and breaks an
// immediate connection there, then sees the host go away and come back.

#include "platform/os/module.h"
#include "platform/os/process.h"
#include "qbskw/routeInfoTable.h"
#include "qbskw/skwFacade.h"
#include "qbskw/terminalIdentifier.h"
#include "qbskw/terminalQueries.h"
#include "qbskw/terminalUtilities.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace {

using nQBHASK100::tStatus2;
using testing::Contains;
using testing::SizeIs;

const nQBLYX100::tGUID kDigitizer = nQBLYX100::tPlainGUID{0x5D1A0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
const nQBLYX100::tGUID kGenerator = nQBLYX100::tPlainGUID{0x5D1A0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};

constexpr uint32_t kAnyVisibility = 3;
constexpr uint32_t kBothDirections = 2;
constexpr uint32_t kEitherProducerFlag = 2;

/// The folder of this program, where the example programs are built too.
std::filesystem::path programFolder()
{
    char path[4096] = {};
    EXPECT_TRUE(nQBOS::getModulePath(reinterpret_cast<const void*>(&programFolder), path));
    return std::filesystem::path(path).parent_path();
}

/// The sample machine served by a process of its own, until the object goes.
class tServingHost
{
public:
    explicit tServingHost(uint16_t port = 0)
        : portFile_(std::filesystem::temp_directory_path() /
                    ("serveMachine-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
    {
        process_ = nQBOS::processStart((programFolder() / "serveMachine").string(),
                                       {"--port", std::to_string(port), "--port-file", portFile_.string()});
        EXPECT_NE(process_, nullptr);
        // A process under an emulator takes a while to start.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (process_ && !std::filesystem::exists(portFile_) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream(portFile_) >> port_;
        EXPECT_NE(port_, 0) << "the server never said where it listens";
        host = "127.0.0.1:" + std::to_string(port_);
    }
    tServingHost(const tServingHost&) = delete;
    ~tServingHost() { stop(); }

    /// Asks the server to end, and waits until it has.
    void stop()
    {
        if (!process_)
            return;
        std::error_code ignored;
        std::filesystem::remove(portFile_, ignored);
        int32_t exitCode = -1;
        if (!nQBOS::processWait(process_, 20000, exitCode))
            nQBOS::processKill(process_);
        EXPECT_EQ(exitCode, 0);
        close();
    }

    /// Ends the server at once, as a crash would.
    void kill()
    {
        nQBOS::processKill(process_);
        int32_t exitCode = 0;
        nQBOS::processWait(process_, 20000, exitCode);
        close();
        std::error_code ignored;
        std::filesystem::remove(portFile_, ignored);
    }

    uint16_t port() const { return port_; }

    std::string host;

private:
    void close()
    {
        nQBOS::processClose(process_);
        process_ = nullptr;
    }

    std::filesystem::path portFile_;
    nQBOS::tProcess* process_ = nullptr;
    uint16_t port_ = 0;
};

std::u16string wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

uint32_t vertexOn(const std::string& host, const nQBLYX100::tGUID& device, const std::string& terminal)
{
    tStatus2 status;
    std::unique_ptr<nQBSKW220::iTerminalUtilities> utilities(
        nQBSKW220::tTerminalUtilitiesFactory::createTerminalUtilities(1, wide(host), status));
    const uint32_t vertex = utilities ? utilities->terminalId(device, terminal, status).vertex : 0;
    EXPECT_EQ(status.code(), 0) << status.toString();
    return vertex;
}

TEST(Remoting, usesTheDevicesOfAHostThatAnotherProcessServes)
{
    tServingHost served;
    const std::string& host = served.host;

    tStatus2 status;
    std::vector<std::u16string> names;
    QueryTerminals2(host, u"Digitizer", kDigitizer, kAnyVisibility, kBothDirections, kEitherProducerFlag, names,
                    status);
    ASSERT_EQ(status.code(), 0) << status.toString();
    EXPECT_THAT(names, Contains(u"/Digitizer/StartTrigger"));
    EXPECT_THAT(names, Contains(u"/Digitizer/PXI_Trig0"));

    nQBSKW220::tRouteInfoTable table(status);
    table.initialize(status);
    table.setString(nQBSKW220::kRouteInfoHost, wide(host), status);
    table.setString(nQBSKW220::kRouteInfoDevice, u"Digitizer", status);
    EXPECT_GT(table.getU32(nQBSKW220::kRouteInfoRowCount, status), 0u);
    EXPECT_GT(table.getU32(nQBSKW220::kRouteInfoColumnCount, status), 0u);
    ASSERT_EQ(status.code(), 0) << status.toString();

    const uint32_t start = vertexOn(host, kDigitizer, "StartTrigger");
    std::vector<nQBSKW230::tDeviceIdRecord> path;
    uint32_t value = 0;
    nQBSKW220::iSKWFacade& facade = nQBSKW220::iSKWFacade::getSingleton();
    facade.queryTerminalPathOnHost1(host, kDigitizer, start, kGenerator, start, path, value, status, 0);
    ASSERT_EQ(status.code(), 0) << status.toString();
    ASSERT_THAT(path, SizeIs(4));
    EXPECT_EQ(path.front().device, kDigitizer);
    EXPECT_EQ(path.back().device, kGenerator);

    // The connection is made on the serving host: a second driver of the same line is refused there until the first
    // is broken again.
    facade.connectImmediateOnHost(host, u"/Digitizer/StartTrigger", u"/Generator/Line0", 0, status);
    ASSERT_EQ(status.code(), 0) << status.toString();
    tStatus2 second;
    facade.connectImmediateOnHost(host, u"/Generator/SampleClock", u"/Generator/Line0", 0, second);
    EXPECT_TRUE(second.isError()) << "the line is driven already";
    facade.disconnectImmediateOnHost(host, u"/Digitizer/StartTrigger", u"/Generator/Line0", status);
    facade.connectImmediateOnHost(host, u"/Generator/SampleClock", u"/Generator/Line0", 0, status);
    facade.disconnectImmediateOnHost(host, u"/Generator/SampleClock", u"/Generator/Line0", status);
    EXPECT_EQ(status.code(), 0) << status.toString();
}

TEST(Remoting, aHostThatDiesGivesAnErrorAndIsReachedAgainOnceItIsBack)
{
    auto served = std::make_unique<tServingHost>();
    const uint16_t port = served->port();
    const std::string host = served->host;
    uint32_t counter = 0;
    tStatus2 status;
    haveTerminalsChanged2(host, counter, status);
    ASSERT_EQ(status.code(), 0) << status.toString();

    served->kill();
    tStatus2 gone;
    std::vector<std::u16string> names;
    QueryTerminals2(host, u"Digitizer", kDigitizer, kAnyVisibility, kBothDirections, kEitherProducerFlag, names, gone);
    EXPECT_TRUE(gone.isError());

    served = std::make_unique<tServingHost>(port);
    tStatus2 back;
    QueryTerminals2(host, u"Digitizer", kDigitizer, kAnyVisibility, kBothDirections, kEitherProducerFlag, names, back);
    EXPECT_EQ(back.code(), 0) << back.toString();
    EXPECT_THAT(names, Contains(u"/Digitizer/StartTrigger"));
}

} // namespace
