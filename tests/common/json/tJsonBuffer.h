// An in-place JSON buffer for tests: the text, its NUL, a given amount of free space and the end marker.

#pragma once

#include "source/common/json/jsonPut.h"

#include <string>
#include <string_view>
#include <vector>

namespace nTest {

class tJsonBuffer
{
public:
    tJsonBuffer(std::string_view text, size_t freeSpace) : bytes_(text.size() + 2 + freeSpace, 0)
    {
        text.copy(bytes_.data(), text.size());
        bytes_.back() = nQBSKW230::kJsonBufferEnd;
    }

    char* data() { return bytes_.data(); }
    char* at(size_t offset) { return bytes_.data() + offset; }
    std::string text() const { return bytes_.data(); }

    /// Whether the free space is all NUL and the marker is in the last byte.
    bool isWellLaidOut() const
    {
        const size_t end = std::string_view(bytes_.data()).size();
        for (size_t i = end; i + 1 < bytes_.size(); ++i) {
            if (bytes_[i] != 0)
                return false;
        }
        return bytes_.back() == nQBSKW230::kJsonBufferEnd;
    }

    size_t freeSpace() const { return bytes_.size() - 2 - std::string_view(bytes_.data()).size(); }

    /// A grow callback for a tJsonWriter whose context is the buffer: adds `step` bytes of free space.
    static char* grow(char* pos, void* context)
    {
        auto* buffer = static_cast<tJsonBuffer*>(context);
        if (buffer->growthsLeft == 0)
            return nullptr;
        --buffer->growthsLeft;
        const auto offset = pos - buffer->bytes_.data();
        buffer->bytes_.back() = 0;
        buffer->bytes_.resize(buffer->bytes_.size() + buffer->step, 0);
        buffer->bytes_.back() = nQBSKW230::kJsonBufferEnd;
        return buffer->bytes_.data() + offset;
    }

    size_t growthsLeft = 1000;
    size_t step = 8;

private:
    std::vector<char> bytes_;
};

} // namespace nTest
