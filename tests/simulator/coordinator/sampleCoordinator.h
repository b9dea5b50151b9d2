// Two devices that only the simulated coordinator knows, with links that tell the route calculation's choices apart.

#pragma once

#include "simulator/coordinator/qbzunaapi.h"
#include "simulator/coordinator/testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace nTest {

/// CoDev1 has PFI0 to PFI3 and Alias0, an alias of PFI1; CoDev2 has PFI0 to PFI3. From CoDev1 to CoDev2: PFI0 to PFI0
/// over a PXI trigger line, PFI1 to PFI1 over the inter-board trigger bus, PFI2 to PFI2 directly (invertible), and
/// PFI3 to PFI3 over either trigger bus.
inline void installSampleCoordinator()
{
    using namespace nQBSIM;
    resetCoordinator();
    const auto plain = [](const char* name) { return tCoordinatorTerminal{name, false, std::nullopt}; };
    ASSERT_EQ(addCoordinatorDevice({"CoDev1",
                                    {plain("PFI0"), plain("PFI1"), plain("PFI2"), plain("PFI3"),
                                     tCoordinatorTerminal{"Alias0", true, "PFI1"}}}),
              0);
    ASSERT_EQ(addCoordinatorDevice({"CoDev2", {plain("PFI0"), plain("PFI1"), plain("PFI2"), plain("PFI3")}}), 0);
    for (const tCoordinatorLink& link : {tCoordinatorLink{"/CoDev1/PFI0", "/CoDev2/PFI0", "PXI_Trig", false},
                                         tCoordinatorLink{"/CoDev1/PFI1", "/CoDev2/PFI1", "VSYN", false},
                                         tCoordinatorLink{"/CoDev1/PFI2", "/CoDev2/PFI2", "", true},
                                         tCoordinatorLink{"/CoDev1/PFI3", "/CoDev2/PFI3", "PXI_Trig", false},
                                         tCoordinatorLink{"/CoDev1/PFI3", "/CoDev2/PFI3", "VSYN", false}})
        ASSERT_EQ(addCoordinatorLink(link), 0) << link.from << " " << link.to;
}

/// A status record that grows through a callback of its own, counting its calls, on the C heap.
struct tTestRecord : qbzunaapi_tStatus
{
    tTestRecord() : qbzunaapi_tStatus{0, 0, grow, nullptr} {}
    tTestRecord(const tTestRecord&) = delete;
    ~tTestRecord() { std::free(json); }

    static bool grow(qbzunaapi_tStatus* record, uint32_t capacity)
    {
        ++static_cast<tTestRecord*>(record)->grows;
        if (capacity == 0) {
            std::free(record->json);
            record->json = nullptr;
            record->capacity = 0;
            return true;
        }
        if (capacity <= record->capacity)
            return true;
        auto* buffer = static_cast<char*>(std::calloc(capacity, 1));
        if (!buffer)
            return false;
        if (record->json)
            std::strcpy(buffer, record->json);
        std::free(record->json);
        buffer[capacity - 1] = 'J';
        record->json = buffer;
        record->capacity = capacity;
        return true;
    }

    int grows = 0;
};

} // namespace nTest
