// Loading a library by URL, and the transport interface through which a kernel-side module is called.

#pragma once

#include "platform/export.h"

#include <cstdint>

namespace nQBVOS {

class QBPLATFORM_API iKernelTransport
{
public:
    /// Sends one request and waits for its reply, of which at most `replyCapacity` bytes are stored. `status` reports a
    /// failure of the transport itself; with an error in it nothing is sent and the reply is left alone.
    virtual int32_t exchange(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
                             uint32_t* replyLength, uint32_t method, uint32_t reserved, int32_t* status) = 0;

protected:
    ~iKernelTransport() = default;
};

class QBPLATFORM_API iLib
{
public:
    /// Null with kStatusInterfaceNotFound when the library offers none of that name.
    virtual void* getInterface(const char* name, uint32_t flags, uint32_t reserved, int32_t* status) = 0;

    /// Gives an interface back and clears the pointer.
    virtual void releaseInterface(void** facet, int32_t* status) = 0;

protected:
    ~iLib() = default;
};

struct tLibLoadParameters
{
    uint32_t kind;
    const char* url;
    uint32_t flags;
};

/// Loads "vosktp://localhost/NAME". Null on failure (kStatusLibraryNotFound), or when `status` holds an error.
QBPLATFORM_API iLib* libLoad(const tLibLoadParameters& parameters, int32_t* status);

/// Unloads whatever `status` holds. Both may be null.
QBPLATFORM_API void libUnload(iLib* library, int32_t* status);

/// What a loadable library exports under the name "vosGetInterface".
using tGetInterface = void*(const char* name);

} // namespace nQBVOS
