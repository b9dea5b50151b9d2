// What the three settings classes of route requests share in reading, writing and copying themselves: reading a part
// of the external form under a code of its own, the two meanings of the end of the data, reading a counted list, and
// cloning through the registered class.

#pragma once

#include "qbskw/primitiveSettings.h"
#include "source/common/tProbablyOnlyN.h"
#include "source/common/vocabulary.h"

#include <algorithm>
#include <vector>

namespace nQBSKW230 {

/// The streams end with the warning kWarningEndOfData, some readers with the error kStatusEndOfData.
constexpr bool isEndOfData(int32_t code)
{
    return code == kWarningEndOfData || code == kStatusEndOfData;
}

/// Runs `read(code)` under a code of its own, so that neither a caller's warning nor an earlier part hides where the
/// data ended, and gives that code back. A failed allocation gives kStatusMemoryFull.
template <class tRead>
int32_t readPart(tRead&& read)
{
    int32_t code = 0;
    guarded(code, [&] { read(code); });
    return code;
}

/// The outcome of a part that the data must hold: its end is the error kStatusEndOfData.
constexpr int32_t requiredPart(int32_t code)
{
    return isEndOfData(code) ? kStatusEndOfData : code;
}

/// The outcome of an optional tail: its end means that the data was written before the tail existed, which is no
/// failure. Says whether the tail was there; `status` takes any other code.
inline bool optionalPart(int32_t code, int32_t& status)
{
    if (isEndOfData(code))
        return false;
    setError(status, code);
    return !isError(code);
}

/// Reads up to `count` elements with `readOne(code)`, stopping at the first code. The list grows only by elements that
/// were read, whatever the count claims; a list cut short gives kStatusEndOfData unless the code says worse.
template <class T, class tReadOne>
std::vector<T> readCounted(uint32_t count, int32_t& code, tReadOne&& readOne)
{
    std::vector<T> items;
    for (uint32_t i = 0; i < count && code == 0; ++i) {
        T item = readOne(code);
        if (code == 0)
            items.push_back(std::move(item));
    }
    if (items.size() < count && !isError(code))
        code = kStatusEndOfData;
    return items;
}

inline tGUID readGUID(iObjectReader& reader, int32_t& code)
{
    tGUID guid;
    guid.readExternal(reader, code);
    return guid;
}

/// The body of `clone`: a new instance of the source's registered class, given the source's value. kStatusWrongClass
/// when the class makes something else; the instance is then destroyed through its class.
template <class T>
tObject* cloneThroughClass(const T& source, int32_t& status)
{
    if (isError(status))
        return nullptr;
    tOwned<T> copy = adoptAs<T>(source.getClass(status).newInstance(status), status);
    if (!copy)
        return nullptr;
    tStatus2 assigned;
    copy->assign(source, assigned);
    setError(status, assigned.code());
    return isError(status) ? nullptr : copy.release();
}

/// Gives the parallel lists of a settings object the length `count`. When memory runs out they are cut to the
/// shortest instead, so that they keep one length whatever happens; copying into them then allocates only for the
/// elements' own contents.
template <class... tLists>
void resizeTogether(uint32_t count, tStatus2& status, tLists&... lists)
{
    (lists.resize(count, status), ...);
    if (!status.isError())
        return;
    uint32_t shortest = count;
    ((shortest = std::min(shortest, lists.size())), ...);
    tStatus2 shrinking; // cutting allocates nothing
    (lists.resize(shortest, shrinking), ...);
}

} // namespace nQBSKW230
