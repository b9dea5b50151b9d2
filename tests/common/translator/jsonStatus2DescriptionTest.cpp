/*
 * Turns JSON texts of a translated status into a tStatus2Description and checks the entries that
 * come out. The document helpers build the text, jsonToStatus2Description reads it, and itemAs,
 * valuesOf and enumOf take the entries apart again. Besides whole documents, the tests cover the
 * pieces the translation needs: the table of usage names, the readers of single values and the
 * cursor over array elements. A document of the wrong form gives nothing, whereas a bad item costs
 * only itself and makes the call return false.
 */
#include "source/common/translator/jsonStatus2Description.h"

#include "source/common/translator/usageTypeNames.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <string>

namespace nQBSKW230 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Wraps the items in a document with an accepted translator name. They are pasted in as they are,
// so the caller supplies the commas between them.
std::string document(std::string_view items)
{
    return R"({"translator":"yblator_test","translator_info":{"ordered_data":[)" + std::string(items) + "]}}";
}

// Only the usage is put in quotes here. valueType and value are raw JSON, so a caller passes the
// quotes of a string along and can equally pass a number, an array, an object or something
// malformed.
std::string usageItem(std::string_view usage, std::string_view valueType, std::string_view value)
{
    return R"({"type":"usage","usage":")" + std::string(usage) + R"(","value_type":)" + std::string(valueType) +
           R"(,"value":)" + std::string(value) + "}";
}

/// The item as exactly the class `tItem`, not one derived from it; null otherwise.
template <class tItem>
const tItem* itemAs(const tStatus2Description::tEntry& entry)
{
    if (entry.item->classID() != tItem::___classID)
        return nullptr;
    return nQBLYX100::classCast<tItem>(entry.item.get());
}

// Gives nullopt when the entry holds another class, so a wrong type shows as a failed comparison
// rather than a null dereference. An item without values gives an empty vector, which is not the
// same as nullopt.
template <class T>
std::optional<std::vector<T>> valuesOf(const tStatus2Description::tEntry& entry)
{
    const auto* item = itemAs<tIntrinsicTypeReportable<T>>(entry);
    return item ? std::optional(item->values()) : std::nullopt;
}

// Returns the enum ID along with the values, since booleans and enums come out as the same class
// and differ only in that ID.
std::optional<std::pair<int32_t, std::vector<int32_t>>> enumOf(const tStatus2Description::tEntry& entry)
{
    const auto* item = itemAs<tEnumPropertyReportable>(entry);
    return item ? std::optional(std::pair(item->enumID(), item->values())) : std::nullopt;
}

TEST(UsageTypeNames, EveryNameIsDistinctAndFoundAtItsNumber)
{
    std::set<std::string_view> names;
    for (const tUsageTypeName& usage : kUsageTypeNames) {
        EXPECT_TRUE(usage.name.starts_with("kUsageType")) << usage.name;
        // insert reports false in second when the name is already there, which reveals a duplicate
        // in the table.
        EXPECT_TRUE(names.insert(usage.name).second) << usage.name;
        // Looks up every name of the table itself, so a lookup that misses some position in the
        // table is noticed.
        EXPECT_EQ(findUsageType(usage.name.data(), usage.name.size()), usage.number) << usage.name;
    }
}

// The length decides where a name ends, not a NUL: the first 14 characters of
// "kUsageTypeLineNumber" are a name of their own and give 230. A name short of one letter, in
// other case or without its prefix gives -1, as does a null pointer of length 0.
TEST(UsageTypeNames, FindsOnlyWholeNames)
{
    const struct
    {
        std::string_view name;
        uint64_t length;
        int32_t expected;
    } cases[] = {
        {"kUsageTypeChannelName", 21, 0}, {"kUsageTypeMaxTempForPolyScaling", 31, 444},
        {"kUsageTypeLineNumber", 20, 8},  {"kUsageTypeLineNumber", 14, 230}, // "kUsageTypeLine"
        {"kUsageTypeLineNumbe", 19, -1},  {"kusagetypechannelname", 21, -1},
        {"ChannelName", 11, -1},          {"", 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findUsageType(c.name.data(), c.length), c.expected) << c.name << " " << c.length;
    EXPECT_EQ(findUsageType(nullptr, 0), -1);
}

TEST(TranslatedDescription, RefusesTextsOfAnotherForm)
{
    // Each text breaks one condition: the translator must be a string beginning with "yblator_" in
    // exactly this case, translator_info must be an object, and ordered_data must be an array that
    // is well formed to its end.
    const char* const texts[] = {
        R"({"translator":"hask","translator_info":{"ordered_data":[{"type":"empty"}]}})",
        R"({"translator":"yblator","translator_info":{"ordered_data":[{"type":"empty"}]}})",
        R"({"translator":"Yblator_x","translator_info":{"ordered_data":[{"type":"empty"}]}})",
        R"({"translator":7,"translator_info":{"ordered_data":[{"type":"empty"}]}})",
        R"({"translator_info":{"ordered_data":[{"type":"empty"}]}})",
        R"({"translator":"yblator_x"})",
        R"({"translator":"yblator_x","translator_info":[{"type":"empty"}]})",
        R"({"translator":"yblator_x","translator_info":{"ordered_data":{"type":"empty"}}})",
        R"({"translator":"yblator_x","translator_info":{"data":[{"type":"empty"}]}})",
        // The list is checked whole before any item is taken.
        R"({"translator":"yblator_x","translator_info":{"ordered_data":[{"type":"empty"},]}})",
        R"({"translator":"yblator_x","translator_info":{"ordered_data":[{"type":"empty"}})",
        "[]",
        "",
    };
    for (const char* text : texts) {
        tStatus2Description description;
        EXPECT_FALSE(jsonToStatus2Description(text, description)) << text;
        // A refusal leaves the description empty, even where the list holds an item that is good
        // in itself.
        EXPECT_THAT(description.entries(), IsEmpty()) << text;
    }
    tStatus2Description description;
    EXPECT_FALSE(jsonToStatus2Description(nullptr, description));
}

TEST(TranslatedDescription, AnEmptyListIsComplete)
{
    // The first text shows that nothing need follow the prefix "yblator_". The second has an
    // unknown member, white space around every token and line breaks, none of which may matter.
    for (const char* text : {R"({"translator":"yblator_","translator_info":{"ordered_data":[]}})",
                             " {\n\"other\" : [1, {}], \"translator\" : \"yblator_any\" ,\r\n\t\"translator_info\" : "
                             "{ \"ordered_data\" : [ ] } }"}) {
        tStatus2Description description;
        EXPECT_TRUE(jsonToStatus2Description(text, description)) << text;
        EXPECT_THAT(description.entries(), IsEmpty()) << text;
    }
}

TEST(TranslatedDescription, AddsEveryKindOfItemInOrder)
{
    const std::string text = document(
        R"({"type":"header","usage":"kUsageTypeDevice"}, {"type":"comment","text":"skipped"}, {"type":"empty"},)" +
        usageItem("kUsageTypeSourceTerminal", R"("string")", R"("PFI0")") + "," +
        usageItem("kUsageTypeValue", R"("int32_t")", "-7") + "," +
        usageItem("kUsageTypeBufferLength", R"("uint32_t")", "4000000000") + "," +
        usageItem("kUsageTypeOffset", R"("int64_t")", R"("-16")") + "," +
        usageItem("kUsageTypeBufferSize", R"("uint64_t")", "18446744073709551615") + "," +
        usageItem("kUsageTypeSampleRate", R"("float")", "2.5e3") + "," +
        usageItem("kUsageTypeInvertPolarity", R"("bool")", "true") + "," +
        usageItem("kUsageTypeTrigType", R"({"type":"enum","id":42,"value_type":"int32_t"})", "3"));

    tStatus2Description description;
    ASSERT_TRUE(jsonToStatus2Description(text.c_str(), description));

    const auto& entries = description.entries();
    // Eleven items give ten entries, because a comment is accepted but adds nothing.
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[0].usage, 1);
    EXPECT_NE(itemAs<tTitleReportable>(entries[0]), nullptr);
    // An "empty" item names no usage and is given this one.
    EXPECT_EQ(entries[1].usage, kUsageTypeBlankLine);
    EXPECT_NE(itemAs<tWhiteSpaceReportable>(entries[1]), nullptr);
    EXPECT_EQ(entries[2].usage, kUsageTypeSourceTerminal);
    EXPECT_EQ(valuesOf<std::u16string>(entries[2]), std::vector<std::u16string>{u"PFI0"});
    EXPECT_EQ(entries[3].usage, 25);
    EXPECT_EQ(valuesOf<int32_t>(entries[3]), std::vector<int32_t>{-7});
    EXPECT_EQ(entries[4].usage, 12);
    // Lies above the range of int32_t, so it proves that the unsigned reader was used.
    EXPECT_EQ(valuesOf<uint32_t>(entries[4]), std::vector<uint32_t>{4000000000u});
    EXPECT_EQ(entries[5].usage, 226);
    // The value stood in quotes in the text; integers are taken either way.
    EXPECT_EQ(valuesOf<int64_t>(entries[5]), std::vector<int64_t>{-16});
    EXPECT_EQ(entries[6].usage, 84);
    EXPECT_EQ(valuesOf<uint64_t>(entries[6]), std::vector<uint64_t>{std::numeric_limits<uint64_t>::max()});
    EXPECT_EQ(entries[7].usage, 81);
    // The value type "float" is held as double: 2.5e3 becomes 2500.0.
    EXPECT_EQ(valuesOf<double>(entries[7]), std::vector<double>{2500.0});
    EXPECT_EQ(entries[8].usage, 135);
    // A boolean has no class of its own. It becomes an enum value, 1 for true, under
    // kBooleanEnumID.
    EXPECT_EQ(enumOf(entries[8]), std::pair(kBooleanEnumID, std::vector<int32_t>{1}));
    EXPECT_EQ(entries[9].usage, 139);
    // The ID 42 comes from the object given as value_type in place of a plain type name.
    EXPECT_EQ(enumOf(entries[9]), std::pair(42, std::vector<int32_t>{3}));
}

TEST(TranslatedDescription, AFailedItemIsLeftOutAndTheRestAreTaken)
{
    const std::string good = usageItem("kUsageTypeValue", R"("int32_t")", "5");
    // Every one of these stands between two good items in turn. They cover unknown usages and
    // types, values that do not match their type, enum descriptions with a wrong or missing part,
    // missing members and items that are no objects. In [1,"x",3] one bad element fails the whole
    // item; no entry with only 1 and 3 may appear.
    const std::string bad[] = {
        usageItem("kUsageTypeNoSuchThing", R"("int32_t")", "5"),
        usageItem("kUsageTypeValue", R"("int8_t")", "5"),
        usageItem("kUsageTypeValue", "7", "5"),
        usageItem("kUsageTypeValue", R"("int32_t")", "1.5"),
        usageItem("kUsageTypeValue", R"("int32_t")", R"({"n":5})"),
        usageItem("kUsageTypeValue", R"("int32_t")", R"([1,"x",3])"),
        usageItem("kUsageTypeValue", R"("bool")", R"("true")"),
        usageItem("kUsageTypeValue", R"({"type":"enum","id":42,"value_type":"uint32_t"})", "5"),
        usageItem("kUsageTypeValue", R"({"type":"Enum","id":42,"value_type":"int32_t"})", "5"),
        usageItem("kUsageTypeValue", R"({"type":"enum","id":"42","value_type":"int32_t"})", "5"),
        usageItem("kUsageTypeValue", R"({"type":"enum","value_type":"int32_t"})", "5"),
        R"({"type":"usage","usage":"kUsageTypeValue","value_type":"int32_t"})",
        R"({"type":"usage","value_type":"int32_t","value":5})",
        R"({"type":"header","usage":"kUsageTypeNoSuchThing"})",
        R"({"type":"header"})",
        R"({"type":"blank"})",
        R"({"usage":"kUsageTypeValue"})",
        R"(5)",
        R"("empty")",
    };
    for (const std::string& item : bad) {
        tStatus2Description description;
        EXPECT_FALSE(jsonToStatus2Description(document(good + "," + item + "," + good).c_str(), description)) << item;
        // Exactly two entries means that the item after the bad one was still read and that the
        // bad one left no partial entry. ASSERT_EQ ends the test here if the count is wrong.
        ASSERT_EQ(description.entries().size(), 2u) << item;
        for (const auto& entry : description.entries())
            EXPECT_EQ(valuesOf<int32_t>(entry), std::vector<int32_t>{5}) << item;
    }
}

TEST(TranslatedDescription, AnArrayGivesOneItemHoldingAllOfIt)
{
    const std::string text =
        document(usageItem("kUsageTypeDevices", R"("string")", R"([ "Dev1" , "Dev2" ])") + "," +
                 usageItem("kUsageTypeIndex", R"("uint32_t")", "[]") + "," +
                 usageItem("kUsageTypeValue", R"("bool")", "[true,false,true]") + "," +
                 usageItem("kUsageTypeValue", R"({"type":"enum","id":-3,"value_type":"int32_t"})", R"([1,"0x2"])"));
    tStatus2Description description;
    ASSERT_TRUE(jsonToStatus2Description(text.c_str(), description));
    const auto& entries = description.entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(valuesOf<std::u16string>(entries[0]), (std::vector<std::u16string>{u"Dev1", u"Dev2"}));
    // An empty array still makes an entry, one that holds no values.
    EXPECT_EQ(valuesOf<uint32_t>(entries[1]), std::vector<uint32_t>{});
    EXPECT_EQ(enumOf(entries[2]), std::pair(kBooleanEnumID, std::vector<int32_t>{1, 0, 1}));
    // Elements may mix forms: the bare 1 and the quoted hexadecimal "0x2" are read by the same
    // rules. The enum ID may be negative.
    EXPECT_EQ(enumOf(entries[3]), std::pair(-3, std::vector<int32_t>{1, 2}));
}

// A text and the value it must give; nullopt means that the reader has to refuse it.
template <class T>
struct tReadCase
{
    const char* text;
    std::optional<T> expected;
};

// Runs each text through one reader and checks both its return value and what it did to the
// output.
template <class T>
void expectReads(bool (&read)(const char*, T&), std::initializer_list<tReadCase<T>> cases)
{
    for (const auto& c : cases) {
        // A marker that a refusing reader must leave untouched, which value_or(T(99)) checks
        // below. No case should expect 99 itself, since a reader that wrote nothing would then
        // pass for one that wrote the right value.
        T value = T(99);
        const bool read_ = read(c.text, value);
        EXPECT_EQ(read_, c.expected.has_value()) << c.text;
        EXPECT_EQ(value, c.expected.value_or(T(99))) << c.text;
    }
}

TEST(ValueReaders, IntegersReadByTheLenientGrammar)
{
    expectReads<int32_t>(jsonReadI32, {
                                          {"7", 7},
                                          {" \t\n-12", -12},
                                          {"007", 7},
                                          {"2147483647", 2147483647},
                                          {"-2147483648", std::numeric_limits<int32_t>::min()},
                                          {R"("0x10")", 16},
                                          {R"("0X1f")", 31},
                                          {R"("0xFFFFFFFF")", -1},
                                          {R"("12abc")", 12},
                                          {R"(" +42")", 42},
                                          {R"("0x")", std::nullopt},
                                          {"1.5", std::nullopt},
                                          {"1e3", std::nullopt},
                                          {"-", std::nullopt},
                                          {"2147483648", std::nullopt},
                                          {"-2147483649", std::nullopt},
                                          {R"("0x100000000")", std::nullopt},
                                          {R"("abc")", std::nullopt},
                                          {R"("")", std::nullopt},
                                          {R"(" ")", std::nullopt},
                                          {R"("\u0031")", std::nullopt},
                                          {"true", std::nullopt},
                                          {"null", std::nullopt},
                                          {"[1]", std::nullopt},
                                          {"", std::nullopt},
                                          {"x", std::nullopt},
                                      });
    // Negative numbers wrap around instead of failing: -1 becomes 2^32 - 1 and -2 becomes 2^32 -
    // 2. Only a number that needs more than 32 bits is refused.
    expectReads<uint32_t>(jsonReadU32, {
                                           {"4294967295", 4294967295u},
                                           {"-1", 4294967295u},
                                           {R"("-2")", 4294967294u},
                                           {R"("0xffffffff")", 4294967295u},
                                           {"4294967296", std::nullopt},
                                       });
    // The same magnitude, 2^63, is taken in hexadecimal as the bit pattern of the smallest value
    // but refused in decimal, where it is one above the largest.
    expectReads<int64_t>(jsonReadI64, {
                                          {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
                                          {R"("0x8000000000000000")", std::numeric_limits<int64_t>::min()},
                                          {"9223372036854775808", std::nullopt},
                                      });
    expectReads<uint64_t>(jsonReadU64, {
                                           {"18446744073709551615", std::numeric_limits<uint64_t>::max()},
                                           {R"("0x123456789abcdef0")", 0x123456789abcdef0u},
                                           {"18446744073709551616", std::nullopt},
                                       });
}

TEST(ValueReaders, Doubles)
{
    // The longest beginning that forms a number counts, so "1e+" gives 1.0 and " 3.25xyz" gives
    // 3.25. Hexadecimal floats work too: 0x1.8p1 is 1.5 * 2 = 3.0. Infinity is accepted only when
    // spelled out in quotes; 1e999, which would overflow to it, is refused.
    expectReads<double>(jsonReadDouble, {
                                            {"1.5", 1.5},
                                            {"-2.5e1", -25.0},
                                            {"7", 7.0},
                                            {"1.", 1.0},
                                            {"1e+", 1.0},
                                            {R"(" 3.25xyz")", 3.25},
                                            {R"("+0.5")", 0.5},
                                            {R"("0x1.8p1")", 3.0},
                                            {R"("Infinity")", std::numeric_limits<double>::infinity()},
                                            {R"("-Infinity")", -std::numeric_limits<double>::infinity()},
                                            {R"("inf")", std::numeric_limits<double>::infinity()},
                                            {"-", std::nullopt},
                                            {R"("abc")", std::nullopt},
                                            {R"("+-1")", std::nullopt},
                                            {"1e999", std::nullopt},
                                            {"true", std::nullopt},
                                            {"{}", std::nullopt},
                                        });
    // Checked apart from the table because NaN compares unequal even to itself, so EXPECT_EQ could
    // never pass.
    double value = 0;
    EXPECT_TRUE(jsonReadDouble(R"("NaN")", value));
    EXPECT_TRUE(std::isnan(value));
}

/// Sets the first installed locale whose decimal separator is a comma; restores the "C" locale when it goes.
class tDecimalCommaLocale
{
public:
    tDecimalCommaLocale()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                                 "German_Germany.1252", "de-DE", "German"}) {
            if (!std::setlocale(LC_ALL, name))
                continue;
            // That setlocale accepts a name does not prove that the locale uses a comma. 1.5 is
            // therefore printed and the character after the first digit examined: "1,5" qualifies,
            // "1.5" does not, and the next name is tried.
            char text[8];
            std::snprintf(text, sizeof text, "%.1f", 1.5);
            if (text[1] == ',') {
                active_ = true;
                return;
            }
        }
        // Reached when no candidate qualified. One of them may still have been set along the way,
        // so the "C" locale is put back.
        std::setlocale(LC_ALL, "C");
    }
    // The locale belongs to the whole process; left in place, it would affect every test that runs
    // later.
    ~tDecimalCommaLocale() { std::setlocale(LC_ALL, "C"); }

    bool active() const { return active_; }

private:
    bool active_ = false;
};

TEST(ValueReaders, NumbersReadAlikeInEveryLocale)
{
    // Must stay alive until the last read below, since its destructor switches the locale back.
    const tDecimalCommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma is installed";

    double value = 0;
    // A reader that followed the locale would look for a comma, stop at the point and give 1.
    EXPECT_TRUE(jsonReadDouble("1.5", value));
    EXPECT_EQ(value, 1.5);
    EXPECT_TRUE(jsonReadDouble(R"("2.25")", value));
    EXPECT_EQ(value, 2.25);

    tStatus2Description description;
    // Repeats the check through a whole document, where both array elements pass the same reader:
    // 1e-1 must give 0.1.
    ASSERT_TRUE(jsonToStatus2Description(document(usageItem("kUsageTypeVoltage", R"("float")", "[0.5,1e-1]")).c_str(),
                                         description));
    ASSERT_EQ(description.entries().size(), 1u);
    EXPECT_EQ(valuesOf<double>(description.entries()[0]), (std::vector<double>{0.5, 0.1}));
}

TEST(ValueReaders, BooleansAreOnlyTrueAndFalse)
{
    // The result is an int32_t, 1 or 0, the form in which an enum item stores its values. Neither
    // the quoted word nor the number 1 counts as a boolean.
    expectReads<int32_t>(jsonReadBool, {
                                           {"true", 1},
                                           {" false", 0},
                                           {R"("true")", std::nullopt},
                                           {"1", std::nullopt},
                                           {"null", std::nullopt},
                                       });
}

TEST(ValueReaders, StringsKeepTheirEscapesAndBecomeUtf16)
{
    const struct
    {
        const char* text;
        std::u16string expected;
    } cases[] = {
        {R"("line\nfeed")", u"line\\nfeed"},
        {R"("\u00e9\"")", u"\\u00e9\\\""},
        {"\"caf\xC3\xA9\"", u"caf\u00e9"},
        {"\"\xF0\x9F\x98\x80\"", u"\U0001F600"},
        {R"("")", u""},
    };
    for (const auto& c : cases) {
        // Filled beforehand so that the empty string shows whether the old content is really
        // replaced and not merely appended to.
        std::u16string value = u"replaced";
        EXPECT_TRUE(jsonReadWideString(c.text, value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
    // Neither a number nor a string without its closing quote is accepted, and both must leave the
    // earlier content alone.
    std::u16string value = u"kept";
    EXPECT_FALSE(jsonReadWideString("5", value));
    EXPECT_FALSE(jsonReadWideString(R"("open)", value));
    EXPECT_EQ(value, u"kept");
}

TEST(ArrayCursor, WalksTheElementsOfAnArray)
{
    // Collects the first character of each element, which is enough to see where the cursor
    // stopped. jsonArrayNext gets only the pointer to the current element and has to find the end
    // of that element itself.
    const auto walk = [](const char* text) {
        std::string firsts;
        for (const char* element = jsonArrayFirst(text); element; element = jsonArrayNext(element))
            firsts += *element;
        return firsts;
    };
    // The commas and brackets inside {"c":[4,5]} belong to that element and must not be taken for
    // the next one.
    EXPECT_EQ(walk(R"( [ 1 , "b" ,{"c":[4,5]},[6] , true])"), "1\"{[t");
    EXPECT_EQ(walk("[7]"), "7");
    EXPECT_EQ(walk("[]"), "");
    EXPECT_EQ(walk(" [ \r\n ] "), "");
    EXPECT_EQ(walk("{}"), "");
    EXPECT_EQ(walk("["), "");
    // Without a comma the walk ends after the 1. The cursor reports no error, so a broken array
    // looks the same as a shorter one.
    EXPECT_EQ(walk("[1 2]"), "1");
    // An element is handed out before its end is known; the unclosed brace only stops the step to
    // the next one.
    EXPECT_EQ(walk("[{,1]"), "{");
    EXPECT_EQ(walk(nullptr), "");
}

TEST(TranslatedDescription, RunningOutOfMemoryLosesItemsButNeverThrows)
{
    const std::string text = document(
        R"({"type":"header","usage":"kUsageTypeDevice"},{"type":"empty"},)" +
        usageItem("kUsageTypeDevices", R"("string")", R"(["Dev1","a longer name that needs the heap to hold it"])") +
        "," + usageItem("kUsageTypeValue", R"("float")", "[1,2,3]") + "," +
        usageItem("kUsageTypeValue", R"("bool")", "false"));
    // jsonToStatus2Description returns only true or false, so the first lambda turns false into
    // kStatusMemoryFull to give a status code. The second accepts that code or 0. The description
    // is made anew inside the lambda, so no run sees entries of an earlier one.
    nTest::failEachAllocation(
        [&] {
            tStatus2Description description;
            return jsonToStatus2Description(text.c_str(), description) ? 0 : kStatusMemoryFull;
        },
        [](int32_t code) { EXPECT_THAT(code, testing::AnyOf(0, kStatusMemoryFull)); });

    // With memory available again the same text must be read completely. Its five items give five
    // entries, each array counting as one, which also shows that the text itself was not the
    // reason for any failure above.
    tStatus2Description description;
    EXPECT_TRUE(jsonToStatus2Description(text.c_str(), description));
    EXPECT_EQ(description.entries().size(), 5u);
}

} // namespace
} // namespace nQBSKW230
