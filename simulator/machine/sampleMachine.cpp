// The sample machine. Its devices arrive with the simulated switch fabric; until then it reports that it has none.

#include "simulator/machine/sampleMachine.h"

#include "platform/vos/statusCodes.h"

extern "C" int32_t qbsim_installSampleMachine(void)
{
    return nQBVOS::kStatusNotSupported;
}
