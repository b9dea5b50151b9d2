// Case-folded comparison and search. Raw units are compared first; a pair that differs is bridged by folding one side
// where that is enough, and otherwise both sides are compared unit by unit in their folded form.

#include "source/common/text/caseFold.h"

#include "source/common/text/caseFoldTables.h"

#include <algorithm>
#include <tuple>

namespace nQBSKW230 {

namespace {

/// The table entry of a unit that folds to something else, or null for a unit that folds to itself.
const char16_t* foldEntry(char16_t unit, uint32_t& count)
{
    for (const tFoldRange& range : kFoldRanges) {
        if (unit < range.first)
            return nullptr;
        if (unit <= range.last) {
            const char16_t* entry = range.entries + (unit - range.first) * range.width;
            count = range.width;
            while (count > 1 && entry[count - 1] == 0)
                --count;
            return count == 1 && entry[0] == unit ? nullptr : entry;
        }
    }
    return nullptr;
}

/// Whether [position, end) begins with the `count` units of a folding.
bool startsWith(const char16_t* position, const char16_t* end, const char16_t* folding, uint32_t count)
{
    return static_cast<size_t>(end - position) >= count && std::equal(folding, folding + count, position);
}

/// Walks a text's folded units, one raw unit's folding at a time.
class tFoldCursor
{
public:
    tFoldCursor(const char16_t* begin, const char16_t* end) : position(begin), end(end) {}

    /// No folded units of the last raw unit are left.
    bool isAtBoundary() const { return next_ == count_; }
    bool isDone() const { return isAtBoundary() && position == end; }

    /// The next folded unit; the cursor must not be done.
    char16_t take()
    {
        if (isAtBoundary()) {
            count_ = caseFoldUnit(*position++, units_);
            next_ = 0;
        }
        return units_[next_++];
    }

    const char16_t* position;
    const char16_t* const end;

private:
    char16_t units_[kMaxFoldedUnits] = {};
    uint32_t next_ = 0;
    uint32_t count_ = 0;
};

/// When both cursors are at a unit's start, moves them past the raw units that they share and tries to bridge the
/// first pair that differs. True when it bridged one, so that there may be more alike units after it.
bool skipAlike(tFoldCursor& a, tFoldCursor& b)
{
    if (!a.isAtBoundary() || !b.isAtBoundary())
        return false;
    std::tie(a.position, b.position) = std::mismatch(a.position, a.end, b.position, b.end);
    return caseFoldMatchStep(a.position, a.end, b.position, b.end);
}

/// Whether the folded text at `text` begins with the folded pattern.
bool matchesAt(const char16_t* text, const char16_t* textEnd, const char16_t* pattern, const char16_t* patternEnd)
{
    tFoldCursor t(text, textEnd);
    tFoldCursor p(pattern, patternEnd);
    for (;;) {
        if (skipAlike(t, p))
            continue;
        if (p.isDone())
            return true;
        if (t.isDone() || t.take() != p.take())
            return false;
    }
}

/// Whether a match may start at a text unit: it is the first folded unit of the pattern, or its folding is a prefix of
/// the pattern's first folded units.
bool mayStart(char16_t unit, const char16_t* prefix, uint32_t prefixLength)
{
    if (prefixLength > 0 && unit == prefix[0])
        return true;
    char16_t folded[kMaxFoldedUnits];
    const uint32_t count = caseFoldUnit(unit, folded);
    return count <= prefixLength && std::equal(folded, folded + count, prefix);
}

} // namespace

uint32_t caseFoldUnit(char16_t unit, char16_t (&out)[kMaxFoldedUnits])
{
    uint32_t count = 1;
    const char16_t* entry = foldEntry(unit, count);
    if (!entry) {
        out[0] = unit;
        return 1;
    }
    std::copy(entry, entry + count, out);
    return count;
}

uint32_t caseFoldChar(char32_t codePoint, char32_t (&out)[kMaxFoldedUnits])
{
    char16_t units[kMaxFoldedUnits];
    const uint32_t count = codePoint > 0xFFFF ? 0 : caseFoldUnit(static_cast<char16_t>(codePoint), units);
    if (count == 0) {
        out[0] = codePoint;
        return 1;
    }
    std::copy(units, units + count, out);
    return count;
}

bool caseFoldMatchStep(const char16_t*& a, const char16_t* aEnd, const char16_t*& b, const char16_t* bEnd)
{
    if (a == aEnd || b == bEnd)
        return false;
    const bool aIsSmaller = *a < *b;
    const char16_t*& smaller = aIsSmaller ? a : b;
    const char16_t*& larger = aIsSmaller ? b : a;
    const char16_t* smallerEnd = aIsSmaller ? aEnd : bEnd;
    const char16_t* largerEnd = aIsSmaller ? bEnd : aEnd;

    uint32_t count = 1;
    if (const char16_t* folding = foldEntry(*smaller, count)) {
        if (!startsWith(larger, largerEnd, folding, count))
            return false;
        larger += count;
        ++smaller;
        return true;
    }
    const char16_t* folding = foldEntry(*larger, count);
    if (!folding || !startsWith(smaller, smallerEnd, folding, count))
        return false;
    smaller += count;
    ++larger;
    return true;
}

int32_t caseFoldCompare(const char16_t* aBegin, const char16_t* aEnd, const char16_t* bBegin, const char16_t* bEnd)
{
    tFoldCursor a(aBegin, aEnd);
    tFoldCursor b(bBegin, bEnd);
    for (;;) {
        if (skipAlike(a, b))
            continue;
        if (a.isDone() || b.isDone())
            return a.isDone() ? -static_cast<int32_t>(!b.isDone()) : 1;
        const char16_t unitA = a.take();
        const char16_t unitB = b.take();
        if (unitA != unitB)
            return unitA < unitB ? -1 : 1;
    }
}

int64_t caseFoldFind(const char16_t* text, size_t textLength, size_t start, const char16_t* pattern,
                     size_t patternLength)
{
    if (start >= textLength)
        return -1;
    if (patternLength == 0)
        return static_cast<int64_t>(start);
    // The pattern's first folded units, at least as many as a unit can fold to when the pattern has them.
    char16_t prefix[2 * kMaxFoldedUnits - 1];
    uint32_t prefixLength = 0;
    for (size_t i = 0; i < patternLength && prefixLength < kMaxFoldedUnits; ++i) {
        char16_t folded[kMaxFoldedUnits];
        const uint32_t count = caseFoldUnit(pattern[i], folded);
        std::copy(folded, folded + count, prefix + prefixLength);
        prefixLength += count;
    }
    const char16_t* textEnd = text + textLength;
    for (size_t i = start; i < textLength; ++i)
        if (mayStart(text[i], prefix, prefixLength) && matchesAt(text + i, textEnd, pattern, pattern + patternLength))
            return static_cast<int64_t>(i);
    return -1;
}

} // namespace nQBSKW230
