/*
 * The tests cover full case folding, in which one UTF-16 unit may become several, and the
 * comparing, stepping and searching built on it. Small helpers put each text to be compared or
 * searched into a heap block of its exact length, so that a read beyond the end is caught.
 * Foldings of unequal length are the main concern: a match may take one unit on one side and two
 * or three on the other, and must not run past either end.
 */
#include "source/common/text/caseFold.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nQBSKW230 {
namespace {

using testing::ElementsAreArray;

std::u16string folded(char16_t unit)
{
    char16_t out[kMaxFoldedUnits];
    const uint32_t count = caseFoldUnit(unit, out);
    return {out, out + count};
}

/// A heap copy of exactly the text's units, so that the sanitizer sees a read past its end.
class tExactText
{
public:
    // An empty text gives an array of no elements, so begin equals end and reading even one unit
    // is already an error.
    explicit tExactText(std::u16string_view text)
        : units_(std::make_unique<char16_t[]>(text.size())), size_(text.size())
    {
        text.copy(units_.get(), text.size());
    }

    const char16_t* begin() const { return units_.get(); }
    const char16_t* end() const { return units_.get() + size_; }
    size_t size() const { return size_; }

private:
    std::unique_ptr<char16_t[]> units_;
    size_t size_;
};

int32_t compare(std::u16string_view a, std::u16string_view b)
{
    // The order is -1, 0 or 1, and both ends are passed because the copies have no NUL.
    const tExactText exactA(a);
    const tExactText exactB(b);
    return caseFoldCompare(exactA.begin(), exactA.end(), exactB.begin(), exactB.end());
}

int64_t find(std::u16string_view text, std::u16string_view pattern, size_t start = 0)
{
    const tExactText exactText(text);
    const tExactText exactPattern(pattern);
    // The result is an index into the whole text, not counted from start, or -1 when there is no
    // match.
    return caseFoldFind(exactText.begin(), exactText.size(), start, exactPattern.begin(), exactPattern.size());
}

TEST(CaseFold, FoldsTheSixRangesByTheFullFolding)
{
    const struct
    {
        char16_t unit;
        std::u16string_view folding;
    } cases[] = {
        {u'A', u"a"},
        {u'z', u"z"},
        {0x00B5, u"\u03BC"},
        {0x00DF, u"ss"},
        {0x0130, u"i\u0307"},
        {0x0131, u"\u0131"},
        {0x0149, u"\u02BCn"},
        {0x017F, u"s"},
        {0x01C5, u"\u01C6"},
        {0x01F0, u"j\u030C"},
        {0x0232, u"\u0233"},
        {0x1E00, u"\u1E01"},
        {0x1E96, u"h\u0331"},
        {0x1E9A, u"a\u02BE"},
        {0x1E9B, u"\u1E61"},
        {0x2160, u"\u2170"},
        {0x216F, u"\u217F"},
        {0x24B6, u"\u24D0"},
        {0x24CF, u"\u24E9"},
        {0xFB00, u"ff"},
        {0xFB03, u"ffi"},
        {0xFB05, u"st"},
        {0xFB06, u"st"},
        {0xFF21, u"\uFF41"},
        {0xFF3A, u"\uFF5A"},
        // Outside the ranges nothing folds.
        {0x0391, u"\u0391"},
        {0x0410, u"\u0410"},
        {0x1E9E, u"\u1E9E"},
        {0xD83D, std::u16string_view(u"\U0001F600", 1)}, // a surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(folded(c.unit), c.folding) << std::hex << static_cast<int>(c.unit);
}

TEST(CaseFold, SixteenUnitsFoldToMoreThanOne)
{
    std::vector<int> multiple;
    // The counter is an int because a char16_t could never exceed 0xFFFF and the loop would not
    // end.
    for (int unit = 0; unit <= 0xFFFF; ++unit)
        if (folded(static_cast<char16_t>(unit)).size() > 1)
            multiple.push_back(unit);
    // Four single units, five from 1E96 to 1E9A and seven ligatures from FB00 to FB06 make the
    // sixteen.
    EXPECT_THAT(multiple, ElementsAreArray({0x00DF, 0x0130, 0x0149, 0x01F0, 0x1E96, 0x1E97, 0x1E98, 0x1E99, 0x1E9A,
                                            0xFB00, 0xFB01, 0xFB02, 0xFB03, 0xFB04, 0xFB05, 0xFB06}));
}

TEST(CaseFold, FoldsCodePointsAsItsUnits)
{
    char32_t out[kMaxFoldedUnits];
    ASSERT_EQ(caseFoldChar(0xFB03, out), 3u);
    EXPECT_EQ(std::u32string(out, out + 3), U"ffi");
    ASSERT_EQ(caseFoldChar(0x1F600, out), 1u);
    EXPECT_EQ(out[0], 0x1F600u);
    ASSERT_EQ(caseFoldChar(U'Q', out), 1u);
    EXPECT_EQ(out[0], U'q');
}

TEST(CaseFold, ComparesTheFoldedUnits)
{
    // Order is decided at the first folded unit that differs, so ß against st is ss against st:
    // the first s agrees and s comes before t, giving -1. When one folding runs out first, the
    // shorter is the lesser, as with ß against a single s, which gives 1.
    const struct
    {
        std::u16string_view a;
        std::u16string_view b;
        int32_t order;
    } cases[] = {
        {u"Straße", u"strasse", 0},
        {u"STRASSE", u"straße", 0},
        {u"sS", u"ß", 0},
        {u"a", u"B", -1},
        {u"ab", u"a", 1},
        {u"", u"", 0},
        {u"", u"a", -1},
        {u"a", u"", 1},
        {u"\u01F0", u"J\u030C", 0},
        {u"\u0130", u"i\u0307", 0},
        {u"\uFB03x", u"FFIX", 0},
        {u"\uFB03", u"ff", 1},
        {u"\u2160", u"\u2170", 0},
        {u"\u0391", u"\u03B1", -1}, // Greek does not fold
        {u"\u00DF", u"st", -1},     // ss against st
        {u"ß", u"s", 1},            // the folding runs past the shorter text's end
        {u"s", u"ß", -1},
        {u"x\u0130", u"xi", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare(c.a, c.b), c.order) << testing::PrintToString(std::u16string(c.a)) << " against "
                                              << testing::PrintToString(std::u16string(c.b));
        // Swapping the texts must turn the sign round, which runs each pair's long folding on the
        // other side too.
        EXPECT_EQ(compare(c.b, c.a), -c.order);
    }
}

TEST(CaseFold, MatchStepStaysInsideBothRanges)
{
    // Each folding is longer than what the other side has left.
    const struct
    {
        std::u16string_view a;
        std::u16string_view b;
    } cases[] = {{u"ß", u"s"}, {u"s", u"ß"}, {u"\uFB03", u"ff"}, {u"f", u"\uFB03"}, {u"\u0130", u"i"}};
    for (const auto& c : cases) {
        const tExactText a(c.a);
        const tExactText b(c.b);
        const char16_t* positionA = a.begin();
        const char16_t* positionB = b.begin();
        EXPECT_FALSE(caseFoldMatchStep(positionA, a.end(), positionB, b.end()));
        // A failed step must leave both positions where they were, so that a caller can go on from
        // them.
        EXPECT_EQ(positionA, a.begin());
        EXPECT_EQ(positionB, b.begin());
    }
}

TEST(CaseFold, MatchStepBridgesOneFoldedUnit)
{
    const tExactText a(u"ßx");
    const tExactText b(u"ssx");
    const char16_t* positionA = a.begin();
    const char16_t* positionB = b.begin();
    ASSERT_TRUE(caseFoldMatchStep(positionA, a.end(), positionB, b.end()));
    // ß is one unit on the left and ss two on the right, so the positions advance by different
    // amounts and both stop at the x.
    EXPECT_EQ(positionA, a.begin() + 1);
    EXPECT_EQ(positionB, b.begin() + 2);

    const tExactText upper(u"K");
    const tExactText lower(u"k");
    positionA = upper.begin();
    positionB = lower.begin();
    ASSERT_TRUE(caseFoldMatchStep(positionA, upper.end(), positionB, lower.end()));
    EXPECT_EQ(positionA, upper.end());
    EXPECT_EQ(positionB, lower.end());
}

TEST(CaseFold, FindsTheFirstMatchingPosition)
{
    // In Maße the ß is unit 2 and folds to ss, so SSE is found at 2, but from start 3 only the e
    // is left. A first unit must fit the pattern with its whole folding, while a later one may be
    // cut short by the pattern's end: aß matches as at 0. An empty pattern matches at the start.
    const struct
    {
        std::u16string_view text;
        std::u16string_view pattern;
        size_t start;
        int64_t found;
    } cases[] = {
        {u"pro\uFB01t", u"Fi", 0, 3}, {u"abc", u"x", 0, -1},
        {u"\uFB03", u"f", 0, -1}, // the ligature's whole folding does not fit the pattern
        {u"\uFB03", u"ffi", 0, 0},    {u"x\uFB03y", u"FF", 0, -1},
        {u"Maße", u"SSE", 0, 2},      {u"Maße", u"sse", 3, -1},
        {u"aXbx", u"x", 2, 3},        {u"PXI_Trig0", u"trig", 0, 4},
        {u"ab", u"abc", 0, -1}, // the text ends first
        {u"abc", u"b", 3, -1},  // the start is past the text
        {u"abc", u"", 1, 1},          {u"\u00DF", u"ss", 0, 0},
        {u"a\u00DF", u"as", 0, 0}, // the pattern may end inside a unit's folding
    };
    for (const auto& c : cases)
        EXPECT_EQ(find(c.text, c.pattern, c.start), c.found)
            << testing::PrintToString(std::u16string(c.pattern)) << " in "
            << testing::PrintToString(std::u16string(c.text));
}

} // namespace
} // namespace nQBSKW230
