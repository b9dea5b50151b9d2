// Lists the routing devices of the simulated sample machine as the system-configuration tool sees them: each with its
// model, its bus and its serial number. It creates the library's configuration expert through the one function that
// the library exports for it, and then uses only the configuration interfaces.

#include "platform/sysapi/sysApiInterfaces.h"
#include "platform/sysapi/sysApiTags.h"
#include "qbskw/sysApiExpert.h"
#include "simulator/machine/sampleMachine.h"

#include <cstdio>
#include <string>

namespace {

using namespace nQBSYSAPI;

constexpr tComResult kOk = 0;

/// The names are ASCII; anything else is shown as "?".
std::string narrow(const char16_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

/// The text of a string property, or `none` when the bag has none or it is empty.
std::string textOf(IybSysPropertyBag& bag, uint32_t tag, const char* none = "-")
{
    tBStr text = nullptr;
    if (bag.getString(tag, &text) != kOk)
        return none;
    std::string out = narrow(text);
    nQBOS::sysFreeString(text);
    return out.empty() ? none : out;
}

const char* busName(IybSysPropertyBag& bag)
{
    uint32_t category = 0;
    if (bag.getULong(kTagBusCategory, &category) != kOk)
        return "unknown";
    switch (category) {
    case kBusCategoryPci:
        return "PCI";
    case kBusCategoryUsb:
        return "USB";
    case kBusCategoryGpib:
        return "GPIB";
    case kBusCategorySerial:
        return "serial";
    case kBusCategoryNetwork:
        return "network";
    case kBusCategoryConditioningChassis:
    case kBusCategoryCompactChassis:
        return "chassis";
    default:
        return "other";
    }
}

bool failed(tComResult result, const char* what)
{
    if (result >= 0)
        return false;
    std::fprintf(stderr, "%s failed: 0x%08X\n", what, static_cast<unsigned>(result));
    return true;
}

int listDevices(IybSysExpert& expert)
{
    IybSysEnumStringList* names = nullptr;
    const tComResult listed = expert.getItemNames(&names);
    if (failed(listed, "getItemNames"))
        return 1;
    if (!names) {
        std::printf("No routing devices.\n");
        return 0;
    }
    int exitCode = 0;
    tBStr name = nullptr;
    while (names->Next(1, &name, nullptr) == kOk) {
        IybSysPropertyBag* bag = nullptr;
        if (failed(expert.getItem(name, &bag), "getItem")) {
            exitCode = 1;
        } else {
            std::printf("%s %s\n  model: %s, bus: %s, serial number: %s\n",
                        textOf(*bag, kTagUserName, "(no name)").c_str(), narrow(name).c_str(),
                        textOf(*bag, kTagModelName).c_str(), busName(*bag), textOf(*bag, kTagSerialNumber).c_str());
            bag->Release();
        }
        nQBOS::sysFreeString(name);
    }
    names->Release();
    return exitCode;
}

} // namespace

int main()
{
    if (const int32_t code = qbsim_installSampleMachine()) {
        std::fprintf(stderr, "The sample machine failed with status %d\n", static_cast<int>(code));
        return 1;
    }
    IybSysExpert* expert = nullptr;
    if (failed(nQBSKW_createSysApiExpert(&expert), "nQBSKW_createSysApiExpert"))
        return 1;
    const int exitCode = listDevices(*expert);
    expert->Release();
    return exitCode;
}
