#include "tests/support/loader.h"

namespace nTest {

bool loaderRefusesFailedStartUp()
{
    return true;
}

} // namespace nTest
