// The kernel-side service, as a library that the platform loads by URL. It offers the private facade.

#include "platform/vos/library.h"
#include "platform/vos/statusCodes.h"
#include "simulator/export.h"

#include <cstring>

namespace nQBSIM {

namespace {

constexpr const char* kPrivateFacadeName = "qbskw2://iSKWFacade";

/// Answers every method with kStatusNotSupported until the methods are served.
class tPrivateFacade final : public nQBVOS::iKernelTransport
{
public:
    int32_t exchange(const void*, uint32_t, void*, uint32_t, uint32_t* replyLength, uint32_t, uint32_t,
                     int32_t* status) override
    {
        if (replyLength)
            *replyLength = 0;
        if (status && *status >= 0)
            *status = nQBVOS::kStatusNotSupported;
        return nQBVOS::kStatusNotSupported;
    }
};

tPrivateFacade privateFacade;

} // namespace

} // namespace nQBSIM

extern "C" QBSKW2K_API void* vosGetInterface(const char* name)
{
    return name && std::strcmp(name, nQBSIM::kPrivateFacadeName) == 0 ? &nQBSIM::privateFacade : nullptr;
}
