// The main of the unit test programs: the library's objects live for the whole run, as they would in a loaded module.

#include "source/package/tHostedModule.h"

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    const nQBSKW230::tHostedModule module;
    return RUN_ALL_TESTS();
}
