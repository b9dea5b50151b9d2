// The platform's version number, packed into 32 bits so that later versions compare higher.

#pragma once

#include "platform/export.h"

#include <compare>
#include <cstdint>

namespace nQBVOS {

/// From the top: 8 bits major, 4 minor, 4 update, 2 phase, 14 build.
class QBPLATFORM_API tRZVersion
{
public:
    enum tPhase : uint32_t
    {
        kDevelopment,
        kAlpha,
        kBeta,
        kFinal
    };

    static constexpr uint32_t kTextSize = 16;

    constexpr tRZVersion() = default;
    constexpr explicit tRZVersion(uint32_t packed) : packed_(packed) {}
    constexpr tRZVersion(uint32_t major, uint32_t minor, uint32_t update, uint32_t phase, uint32_t build,
                         uint32_t /*reserved*/)
        : packed_(major << 24 | (minor & 0xF) << 20 | (update & 0xF) << 16 | (phase & 0x3) << 14 | (build & 0x3FFF))
    {}

    constexpr uint32_t packed() const { return packed_; }

    /// Writes the form "26.3.0f200" and returns `text`.
    const char* toString(char (&text)[kTextSize]) const;

    /// 0 when the two ranges overlap, else kStatusVersionMismatch.
    static int32_t check(const tRZVersion& callerCurrent, const tRZVersion& callerOldestCompatible,
                         const tRZVersion& current, const tRZVersion& oldestCompatible);

    friend constexpr auto operator<=>(const tRZVersion&, const tRZVersion&) = default;

private:
    uint32_t packed_ = 0;
};

} // namespace nQBVOS
