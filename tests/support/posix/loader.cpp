#include "tests/support/loader.h"

namespace nTest {

bool loaderRefusesFailedStartUp()
{
    return false;
}

} // namespace nTest
