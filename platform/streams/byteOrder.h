// Numbers as bytes in a given order.

#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace nQBYBSL100 {

template <std::endian kOrder, class T>
constexpr std::array<uint8_t, sizeof(T)> encode(T value)
{
    auto bytes = std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
    if constexpr (kOrder != std::endian::native)
        std::ranges::reverse(bytes);
    return bytes;
}

/// Decodes the number at the front of `source`. Bytes that it lacks count as 0.
template <std::endian kOrder, class T>
T decode(std::span<const uint8_t> source)
{
    std::array<uint8_t, sizeof(T)> bytes{};
    if (source.size() >= sizeof(T))
        std::memcpy(bytes.data(), source.data(), sizeof(T));
    else
        std::ranges::copy(source, bytes.begin());
    if constexpr (kOrder != std::endian::native)
        std::ranges::reverse(bytes);
    return std::bit_cast<T>(bytes);
}

inline std::span<const uint8_t> asBytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

} // namespace nQBYBSL100
