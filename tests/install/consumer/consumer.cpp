// Counts one sample board's terminals through the installed headers and libraries.

#include "qbskw/terminalQueries.h"
#include "simulator/machine/sampleMachine.h"

#include <cstdio>
#include <string>
#include <vector>

// The exit code is the verdict: 1 when the installation or the query fails or the list is empty, 0
// once at least one terminal came back.
int main()
{
    if (qbsim_installSampleMachine() < 0)
        return 1;
    const nQBLYX100::tPlainGUID digitizer{0x5D1A0000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
    nQBHASK100::tStatus2 status;
    std::vector<std::u16string> names;
    QueryTerminals(u"Digitizer", digitizer, 3, 2, 2, names, status);
    if (status.isError())
        return 1;
    std::printf("Digitizer has %zu terminals\n", names.size());
    return names.empty() ? 1 : 0;
}
