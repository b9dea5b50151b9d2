/*
 * Checks by recursive descent, without building or changing anything, that a byte range holds one
 * JSON value and nothing else. isStrictJsonValue sets up a reader over the range; its wholeValue
 * calls value, which picks a rule by the first byte, and containers call value again for what they
 * hold. The rules share one position that only moves forward, and a rule that succeeds leaves it
 * just past what it matched. The first failure ends the whole check, so the position is not
 * restored.
 */
#include "source/common/json/jsonStrict.h"

#include "source/common/json/jsonParse.h"
#include "source/common/json/jsonText.h"

#include <cstring>
#include <string_view>

namespace nQBSKW230 {
namespace {

/// A strict reader of one JSON value: it answers only whether the text is one, and refuses containers where the JSON
/// kit's reader refuses them, at its depth limit.
class tStrictJson
{
public:
    tStrictJson(const char* text, size_t length) : p_(text), end_(text + length) {}

    bool wholeValue(unsigned depth)
    {
        skipSpace();
        if (!value(depth))
            return false;
        skipSpace();
        // Anything left over refuses the text, so "true x" and "01" fail here although each begins
        // with a complete value.
        return p_ == end_;
    }

private:
    /// `depth` counts the containers around the value.
    bool value(unsigned depth)
    {
        if (p_ == end_)
            return false;
        switch (*p_) {
        case '{':
            // The depth test comes before the recursion, so it also bounds the stack that nested
            // input can use.
            return depth < kJsonMaxDepth && container('}', depth, true);
        case '[':
            return depth < kJsonMaxDepth && container(']', depth, false);
        case '"':
            return string();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            return number();
        }
    }

    bool container(char close, unsigned depth, bool isObject)
    {
        ++p_;
        skipSpace();
        if (p_ != end_ && *p_ == close)
            return ++p_, true;
        for (;;) {
            if (isObject) {
                if (p_ == end_ || *p_ != '"' || !string())
                    return false;
                skipSpace();
                if (p_ == end_ || *p_ != ':')
                    return false;
                ++p_;
                skipSpace();
            }
            if (!value(depth + 1))
                return false;
            skipSpace();
            if (p_ == end_)
                return false;
            if (*p_ == close)
                return ++p_, true;
            if (*p_ != ',')
                return false;
            // After a comma something must follow: in "[1,]" the next value would start at the
            // bracket, which number() refuses.
            ++p_;
            skipSpace();
        }
    }

    bool string()
    {
        for (++p_; p_ != end_; ++p_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"')
                return ++p_, true;
            if (c < 0x20)
                return false;
            if (c != '\\')
                continue;
            if (++p_ == end_)
                return false;
            // An accepted escape leaves the position on its last byte, and the loop's increment
            // then steps past it.
            if (*p_ == 'u') {
                for (int i = 0; i < 4; ++i)
                    if (++p_ == end_ || !isJsonHexDigit(*p_))
                        return false;
            } else if (!std::strchr("\"\\/bfnrt", *p_) || *p_ == '\0') {
                // strchr finds its own terminator when asked for a zero byte, so that byte needs
                // the separate test.
                return false;
            }
        }
        return false;
    }

    bool word(std::string_view text)
    {
        if (static_cast<size_t>(end_ - p_) < text.size() || std::string_view(p_, text.size()) != text)
            return false;
        p_ += text.size();
        return true;
    }

    bool digits()
    {
        const char* start = p_;
        while (p_ != end_ && isJsonDigit(*p_))
            ++p_;
        return p_ != start;
    }

    bool number()
    {
        if (p_ != end_ && *p_ == '-')
            ++p_;
        if (p_ != end_ && *p_ == '0')
            ++p_;
        else if (!digits())
            return false;
        // The comma expression steps over the point before digits are required, so "1." is
        // refused.
        if (p_ != end_ && *p_ == '.' && (++p_, !digits()))
            return false;
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (!digits())
                return false;
        }
        return true;
    }

    void skipSpace()
    {
        while (p_ != end_ && isJsonSpace(*p_))
            ++p_;
    }

    const char* p_;
    const char* end_;
};

} // namespace

bool isStrictJsonValue(const char* text, size_t length, unsigned depth)
{
    return text && tStrictJson(text, length).wholeValue(depth);
}

} // namespace nQBSKW230
