// The configuration tool's view of the library: it finds the expert's creation function by its name in the shipped
// library and from then on talks to it through the configuration interfaces only, on the sample machine.

#include "platform/os/module.h"
#include "platform/sysapi/sysApiInterfaces.h"
#include "platform/sysapi/sysApiTags.h"
#include "simulator/machine/sampleMachine.h"

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nQBSYSAPI;
using testing::ElementsAre;

using tCreateExpert = tComResult (*)(IybSysExpert** out);

constexpr tComResult kOk = 0;
constexpr tComResult kFalse = 1;
constexpr auto kItemNotFound = static_cast<tComResult>(0x80040375);

const std::u16string kDigitizer = u"{5D1A0000-0000-4000-8000-000000000001}";
const std::u16string kGenerator = u"{5D1A0000-0000-4000-8000-000000000002}";
const std::u16string kLegacyBoard = u"{5D1A0000-0000-4000-8000-000000000021}";

std::u16string take(tBStr text)
{
    std::u16string copy = text ? text : u"";
    nQBOS::sysFreeString(text);
    return copy;
}

std::u16string stringOf(IybSysPropertyBag& bag, uint32_t tag)
{
    tBStr text = nullptr;
    EXPECT_EQ(bag.getString(tag, &text), kOk) << std::hex << tag;
    return take(text);
}

uint32_t numberOf(IybSysPropertyBag& bag, uint32_t tag)
{
    uint32_t value = 0;
    EXPECT_EQ(bag.getULong(tag, &value), kOk) << std::hex << tag;
    return value;
}

class ConfigurationTool : public testing::Test
{
protected:
    ConfigurationTool()
    {
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        library = nQBOS::loadModule("qbskw2u");
        EXPECT_NE(library, nullptr);
        const auto create = reinterpret_cast<tCreateExpert>(nQBOS::findSymbol(library, "nQBSKW_createSysApiExpert"));
        EXPECT_NE(create, nullptr);
        if (create) {
            EXPECT_EQ(create(&expert), kOk);
        }
    }
    ~ConfigurationTool() override
    {
        if (expert)
            expert->Release();
        nQBOS::unloadModule(library);
    }

    std::vector<std::u16string> itemNames()
    {
        IybSysEnumStringList* names = nullptr;
        std::vector<std::u16string> read;
        if (expert->getItemNames(&names) != kOk)
            return read;
        tBStr name = nullptr;
        while (names->Next(1, &name, nullptr) == kOk)
            read.push_back(take(name));
        names->Release();
        return read;
    }

    nQBOS::tModule* library = nullptr;
    IybSysExpert* expert = nullptr;
};

/// Keeps the item name of each bag it is given.
class tReceiver final : public IybSysItemReceiver
{
public:
    tComResult QueryInterface(const nQBOS::tComIID&, void**) override { return static_cast<tComResult>(0x80004002); }
    nQBOS::tComCount AddRef() override { return 1; }
    nQBOS::tComCount Release() override { return 1; }
    tComResult beginItems() override { return kOk; }
    tComResult endItems() override { return kOk; }
    tComResult receiveItem(IybSysPropertyBag* bag) override
    {
        names.push_back(stringOf(*bag, kTagItemName));
        return kOk;
    }

    std::vector<std::u16string> names;
};

TEST_F(ConfigurationTool, ListsTheSampleMachinesDevices)
{
    ASSERT_NE(expert, nullptr);
    tBStr text = nullptr;
    ASSERT_EQ(expert->getLibraryName(&text), kOk);
    EXPECT_EQ(take(text), u"qbskw");
    EXPECT_THAT(itemNames(), ElementsAre(kDigitizer, kGenerator, kLegacyBoard));
    tReceiver receiver;
    EXPECT_EQ(expert->fillAllItems(&receiver), kOk);
    EXPECT_THAT(receiver.names, ElementsAre(kDigitizer, kGenerator, kLegacyBoard));
}

TEST_F(ConfigurationTool, ShowsEachDevicesModelBusAndSerialNumber)
{
    ASSERT_NE(expert, nullptr);
    IybSysPropertyBag* digitizer = nullptr;
    ASSERT_EQ(expert->getItem(kDigitizer.c_str(), &digitizer), kOk);
    EXPECT_EQ(stringOf(*digitizer, kTagUserName), u"Digitizer");
    EXPECT_EQ(stringOf(*digitizer, kTagModelName), u"QB-8120 Digitizer");
    EXPECT_EQ(stringOf(*digitizer, kTagSerialNumber), u"01A2B3C4");
    EXPECT_EQ(numberOf(*digitizer, kTagBusCategory), kBusCategoryPci);
    EXPECT_EQ(stringOf(*digitizer, kTagServingLibrary), u"qbskw2u.dll");
    digitizer->Release();

    IybSysPropertyBag* generator = nullptr;
    ASSERT_EQ(expert->getItem(kGenerator.c_str(), &generator), kOk);
    EXPECT_EQ(numberOf(*generator, kTagBusCategory), kBusCategoryUsb);
    EXPECT_EQ(stringOf(*generator, kTagSerialNumber), u"00C0FFEE");
    generator->Release();

    // The board that the platform did not find has no bus facts, and the runtime does not know its name.
    IybSysPropertyBag* legacy = nullptr;
    ASSERT_EQ(expert->getItem(kLegacyBoard.c_str(), &legacy), kOk);
    EXPECT_EQ(stringOf(*legacy, kTagUserName), u"");
    EXPECT_EQ(legacy->hasProperty(kTagBusCategory), kFalse);
    legacy->Release();

    IybSysPropertyBag* none = nullptr;
    EXPECT_EQ(expert->getItem(u"{00000000-0000-0000-0000-000000000000}", &none), kItemNotFound);
    EXPECT_EQ(none, nullptr);
}

TEST_F(ConfigurationTool, HandsOutBagsThatSeveralThreadsMayShare)
{
    ASSERT_NE(expert, nullptr);
    IybSysPropertyBag* bag = nullptr;
    ASSERT_EQ(expert->getItem(kDigitizer.c_str(), &bag), kOk);
    IybSysPropertyBag4* shared = nullptr;
    ASSERT_EQ(bag->QueryInterface(nQBOS::comIID(kIIDSysPropertyBag4), reinterpret_cast<void**>(&shared)), kOk);
    bag->Release();
    std::vector<std::thread> threads;
    for (uint32_t thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&, thread] {
            for (uint32_t round = 0; round < 100; ++round) {
                EXPECT_EQ(shared->setULong(0x7F000000 + thread, round), kOk);
                EXPECT_EQ(stringOf(*shared, kTagModelName), u"QB-8120 Digitizer");
                IybSysPropertyBag* copy = nullptr;
                EXPECT_EQ(shared->clone(&copy), kOk);
                copy->Release();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(numberOf(*shared, 0x7F000003), 99u);
    shared->Release();
}

} // namespace
