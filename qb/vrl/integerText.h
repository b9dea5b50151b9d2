// Integers as wide text in any radix from 2 to 36, with upper-case digits, no prefix and no padding.

#pragma once

#include "qb/vrl/stringBase.h"

#include <cstdint>

namespace qb::vrl {

/// Throws exception::UnableToConvert for a radix outside 2 to 36.
WString IntegerToString(uint32_t value, uint32_t radix);

/// In radix 10 a negative value is "-" and its magnitude; in any other radix the value's 32 bits are taken unsigned.
WString IntegerToString(int32_t value, uint32_t radix);

} // namespace qb::vrl
