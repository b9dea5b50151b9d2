#include "source/zuna-interop/routing-adaptor/pluginErrors.h"

#include "source/common/status/Exception.h"
#include "source/common/status/cStatusJson.h"

namespace nQBSKW230 {

void raisePluginError(int32_t code, const char* errorConstant, const tDebugWriter& debug,
                      const std::source_location& where)
{
    qberr::Exception exception;
    if (setCStatusWithErrorConstant(exception.status, code, statusLocationHere(errorConstant, where)) && debug) {
        tJsonWriter writer;
        openCStatusJsonWriter(exception.status, writer);
        debug(writer);
    }
    throw exception;
}

} // namespace nQBSKW230
