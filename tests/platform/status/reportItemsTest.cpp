// Report items: translation, equality and cloning.

#include "platform/status/reportables.h"
#include "tests/support/allocation.h"

#include <gmock/gmock.h>

#include <cmath>

namespace nQBHASK100 {
namespace {

/// Marks each part of the text so that tests see what was asked for.
class tMarkingTranslator : public iReportableTranslator
{
public:
    // Null tells the caller that this translator offers no extension, so an empty item gets no
    // text of its own.
    nQBLYX100::tObject* getExtension(const nQBLYX100::tClass&, tStatus2&) override { return nullptr; }
    std::u16string translateDouble(double, tStatus2&) override { return u"d"; }
    // The mark tells which method was called: u for 32-bit unsigned, U for 64-bit unsigned and i
    // for 32-bit signed.
    std::u16string translateU32(uint32_t value, tStatus2&) override { return u"u" + digits(value); }
    std::u16string translateU64(const uint64_t* value, tStatus2&) override { return u"U" + digits(*value); }
    std::u16string translateWString(const std::u16string& value, tStatus2&) override { return u"'" + value + u"'"; }
    std::u16string translateI32(int32_t value, tStatus2&) override { return u"i" + digits(value); }
    std::u16string separator(tStatus2&) override { return u","; }
    std::u16string prefixText(tStatus2&) override { return u"<"; }
    void prepareValues(std::u16string& output, tStatus2&) override { output += u"|"; }

private:
    // std::to_string yields only ASCII digits and a minus sign here, so widening char by char
    // gives correct UTF-16.
    template <class T>
    static std::u16string digits(T value)
    {
        const std::string text = std::to_string(value);
        return {text.begin(), text.end()};
    }
};

class tEmptyExtension : public nQBLYX100::tDerives<tEmptyExtension, iReportableTranslatorForEmptyContainers>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nTest::tEmptyExtension"};
    std::u16string translateEmpty(tStatus2&) override { return u"none"; }
};

class tTranslatorWithExtension : public tMarkingTranslator
{
public:
    // Hands out a pointer to a member, so the translator keeps ownership and must outlive its use.
    // Requests for other classes get null.
    nQBLYX100::tObject* getExtension(const nQBLYX100::tClass& extension, tStatus2&) override
    {
        return extension.isA(&iReportableTranslatorForEmptyContainers::___classID) ? &empty_ : nullptr;
    }

private:
    tEmptyExtension empty_;
};

// Uses a text and a status of its own, so each call shows only what this one item appended.
template <class T>
std::u16string translated(const tIntrinsicTypeReportable<T>& item, iReportableTranslator& translator)
{
    std::u16string text;
    tStatus2 status;
    item.translate(translator, text, status);
    EXPECT_EQ(status.code(), 0);
    return text;
}

TEST(ReportItems, translateWithPrefixAndSeparators)
{
    tStatus2 status;
    tMarkingTranslator plain;
    // The prefix comes first, then the mark of prepareValues(), then the values with separators
    // only between them: "<", "|", "u1,u2,u3".
    EXPECT_EQ(translated(tIntrinsicTypeReportable<uint32_t>(std::vector<uint32_t>{1, 2, 3}, status), plain),
              u"<|u1,u2,u3");
    EXPECT_EQ(translated(tWideStringReportable(u"Line0", status), plain), u"<|'Line0'");
    // An int64_t is passed on through translateI32(), which sees the low 32 bits: 4294967301 is
    // 2^32 + 5 and comes out as 5. The uint64_t after it keeps its full value, 2^40.
    EXPECT_EQ(translated(tIntrinsicTypeReportable<int64_t>((int64_t(1) << 32) + 5, status), plain), u"<|i5");
    EXPECT_EQ(translated(tIntrinsicTypeReportable<uint64_t>(uint64_t(1) << 40, status), plain), u"<|U1099511627776");

    const tIntrinsicTypeReportable<int32_t> empty(std::vector<int32_t>{}, status);
    // Prefix and mark appear even without values. Only a translator with the extension for empty
    // containers adds a word after them.
    EXPECT_EQ(translated(empty, plain), u"<|");
    tTranslatorWithExtension extended;
    EXPECT_EQ(translated(empty, extended), u"<|none");
}

TEST(ReportItems, fromOneValueStayEmptyUnderAnErrorButVectorsAreCopied)
{
    // The status already holds an error. The constructor for one value then stores nothing, while
    // the one for a vector still takes both values.
    tStatus2 status(-1);
    EXPECT_TRUE(tIntrinsicTypeReportable<uint32_t>(5u, status).values().empty());
    EXPECT_THAT(tIntrinsicTypeReportable<uint32_t>(std::vector<uint32_t>{5, 6}, status).values(),
                testing::ElementsAre(5, 6));
    std::u16string text;
    tMarkingTranslator translator;
    // The item is built and translated under the error, and the text stays untouched, without even
    // the prefix.
    tWideStringReportable(u"x", status).translate(translator, text, status);
    EXPECT_TRUE(text.empty());
}

TEST(ReportItems, compareByClassAndValue)
{
    tStatus2 status;
    const double nan = std::nan("");
    // Doubles compare as numbers, not as bytes: NaN differs from itself, and 0.0 equals -0.0
    // although their bits differ.
    EXPECT_FALSE(
        tIntrinsicTypeReportable<double>(nan, status).isEqual(tIntrinsicTypeReportable<double>(nan, status), status));
    EXPECT_TRUE(
        tIntrinsicTypeReportable<double>(0.0, status).isEqual(tIntrinsicTypeReportable<double>(-0.0, status), status));
    // Both items hold 1, but their classes differ, and that alone makes them unequal.
    EXPECT_FALSE(
        tIntrinsicTypeReportable<uint32_t>(1u, status).isEqual(tIntrinsicTypeReportable<int32_t>(1, status), status));
    EXPECT_TRUE(tWideStringReportable(u"ab", status).isEqual(tWideStringReportable(u"ab", status), status));
    EXPECT_FALSE(tWideStringReportable(u"ab", status).isEqual(tWideStringReportable(u"abc", status), status));
    EXPECT_EQ(status.code(), 0);
}

TEST(ReportItems, cloneWholeOrNotAtAll)
{
    tStatus2 status;
    const tWideStringReportable original(std::vector<std::u16string>{u"a", u"bb"}, status);
    // An error code on entry makes clone() return null without a copy.
    int32_t code = -1;
    EXPECT_EQ(original.clone(code), nullptr);

    nTest::failEachAllocation([&] {
        int32_t cloning = 0;
        nQBLYX100::tOwned<tWideStringReportable> copy = nQBLYX100::cloneOf(original, cloning);
        // Under a failed allocation the clone may be missing, but one that exists must equal the
        // original in both strings.
        if (copy) {
            // The comparison gets its own status, so the code returned below is that of the
            // cloning alone.
            tStatus2 comparing;
            EXPECT_TRUE(copy->isEqual(original, comparing));
        }
        return cloning;
    });
}

} // namespace
} // namespace nQBHASK100
