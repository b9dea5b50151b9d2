// Boost.Asio, as the transport, its tests and its fuzz targets include it.

#pragma once

// Boost.Asio 1.74 uses std::exchange without including <utility> first. The thread sanitizer cannot follow fences,
// so there the ones asio adds to its own locking are left out.
#if defined(__SANITIZE_THREAD__)
#define BOOST_ASIO_DISABLE_FENCED_BLOCK
#endif
// clang-format off
#include <utility>
#include <boost/asio.hpp>
// clang-format on
