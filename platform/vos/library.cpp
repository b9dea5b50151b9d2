// Loading the stack's libraries by URL and asking them for interfaces.

#include "platform/vos/library.h"

#include "platform/os/module.h"
#include "platform/vos/faults.h"
#include "platform/vos/status.h"

#include <new>
#include <string_view>

namespace nQBVOS {

namespace {

constexpr std::string_view kLocalKernelScheme = "vosktp://localhost/";

class tLoadedLib final : public iLib
{
public:
    tLoadedLib(nQBOS::tModule* module, tGetInterface* getInterface) : module_(module), getInterface_(getInterface) {}
    ~tLoadedLib() { nQBOS::unloadModule(module_); }

    void* getInterface(const char* name, uint32_t, uint32_t, int32_t* status) override
    {
        if (status && isError(*status))
            return nullptr;
        void* facet = platformCalls().note("getInterface", name) ? nullptr : getInterface_(name);
        if (!facet && status)
            setError(*status, kStatusInterfaceNotFound);
        return facet;
    }

    void releaseInterface(void** facet, int32_t*) override
    {
        platformCalls().note("releaseInterface");
        *facet = nullptr;
    }

private:
    nQBOS::tModule* module_;
    tGetInterface* getInterface_;
};

} // namespace

iLib* libLoad(const tLibLoadParameters& parameters, int32_t* status)
{
    int32_t local = 0;
    int32_t& code = status ? *status : local;
    if (isError(code))
        return nullptr;
    const std::string_view url = parameters.url ? parameters.url : "";
    if (const int32_t planned = platformCalls().note("libLoad", url)) {
        setError(code, planned);
        return nullptr;
    }
    if (!url.starts_with(kLocalKernelScheme)) {
        setError(code, kStatusLibraryNotFound);
        return nullptr;
    }
    return catchMemoryFull(
        [&]() -> iLib* {
            nQBOS::tModule* module = nQBOS::loadModule(std::string(url.substr(kLocalKernelScheme.size())));
            auto* getInterface =
                module ? reinterpret_cast<tGetInterface*>(nQBOS::findSymbol(module, "vosGetInterface")) : nullptr;
            if (!getInterface) {
                nQBOS::unloadModule(module);
                setError(code, kStatusLibraryNotFound);
                return nullptr;
            }
            return new tLoadedLib(module, getInterface);
        },
        [&]() -> iLib* {
            setError(code, kStatusMemoryFull);
            return nullptr;
        });
}

void libUnload(iLib* library, int32_t*)
{
    if (!library)
        return;
    platformCalls().note("libUnload");
    delete static_cast<tLoadedLib*>(library);
}

} // namespace nQBVOS
