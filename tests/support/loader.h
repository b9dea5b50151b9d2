// What differs between the systems' loaders, as the tests see it.

#pragma once

namespace nTest {

/// Whether a module whose start-up fails is refused by the loader (Windows), or stays loaded (Linux).
bool loaderRefusesFailedStartUp();

} // namespace nTest
