// Writes JSON into an in-place buffer that can grow: each write that does not fit asks the buffer's owner for more room
// and tries again, and a failure ends the whole sequence of writes.

#pragma once

#include "source/common/json/jsonPut.h"

#include <concepts>

namespace nQBSKW230 {

/// Enlarges the buffer that holds `pos`, keeping the text, and returns the same offset in the possibly moved buffer;
/// null when it cannot. It must either add free space or fail.
using tJsonGrow = char*(char* pos, void* context);

/// A string member; a null key writes a bare string, such as an array element.
struct tJsonStringMember
{
    const char* key;
    const char* value;
};

/// The key of an object member; null for a bare object.
struct tJsonKeyRef
{
    const char* key;
};

/// The state of one sequence of writes. Once `pos` is null every later write does nothing, so a caller chains its
/// writes and tests `pos` once at the end. Members written before a failure stay in the text.
struct tJsonWriter
{
    /// Where the next value goes: see `jsonOpenSlot`.
    char* pos;
    /// May be null: the buffer does not grow.
    tJsonGrow* grow;
    void* context;

    tJsonWriter& writeStringMember(const tJsonStringMember& member);

    /// Writes `"key":{}` and leaves `pos` on its closing brace, so that the following writes fill the new object.
    tJsonWriter& openObjectMember(const tJsonKeyRef& key);

    /// Moves past the closing brace of the object just filled.
    tJsonWriter& closeObject();

    /// Writes an unsigned member at `at`, which need not be `pos`, with this writer's growth; returns the position
    /// after it or null.
    char* writeUIntMember(char* at, const char* key, uint32_t value) const;

    /// Runs `put(at) -> end or null`, one of the `jsonPut` family, at `at` with growth and retry.
    template <std::invocable<char*> tPut>
    char* putWithGrowth(char* at, tPut&& put) const
    {
        while (at) {
            if (char* end = put(at))
                return end;
            at = grow ? grow(at, context) : nullptr;
        }
        return nullptr;
    }

    /// The same at `pos`, which moves past what was written.
    template <std::invocable<char*> tPut>
    tJsonWriter& write(tPut&& put)
    {
        pos = putWithGrowth(pos, put);
        return *this;
    }
};

} // namespace nQBSKW230
