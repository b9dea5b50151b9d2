// Status descriptions, and the plain-text rendering of report items.

#include "platform/status/descriptions.h"

#include "platform/text/unicode.h"

#include <cstdio>

namespace nQBHASK100 {

namespace {

/// Renders values as plain text: numbers in decimal, texts as they are, values separated by commas.
class tPlainTranslator final : public iReportableTranslator
{
public:
    nQBLYX100::tObject* getExtension(const nQBLYX100::tClass&, tStatus2&) override { return nullptr; }
    std::u16string translateDouble(double value, tStatus2&) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value);
        return nQBPLOV100::widened(text);
    }
    std::u16string translateU32(uint32_t value, tStatus2&) override { return decimal(value); }
    std::u16string translateU64(const uint64_t* value, tStatus2&) override { return decimal(*value); }
    std::u16string translateWString(const std::u16string& value, tStatus2&) override { return value; }
    std::u16string translateI32(int32_t value, tStatus2&) override { return decimal(value); }
    std::u16string separator(tStatus2&) override { return u", "; }
    std::u16string prefixText(tStatus2&) override { return {}; }
    void prepareValues(std::u16string&, tStatus2&) override {}

private:
    template <class T>
    static std::u16string decimal(T value)
    {
        return nQBPLOV100::widened(std::to_string(value));
    }
};

} // namespace

std::string toPlainText(const iVariantReportable& item)
{
    tPlainTranslator translator;
    std::u16string text;
    tStatus2 status;
    item.translate(translator, text, status);
    if (status.isError())
        throw std::bad_alloc();
    return nQBPLOV100::toUtf8(text);
}

void tStatus2Description::addReportItem(int32_t usage, const iVariantReportable& item, tStatus2& status)
{
    guarded(status, [&] {
        auto copy = nQBLYX100::cloneOf(item, status.code());
        if (copy)
            entries_.push_back({usage, std::shared_ptr<const iVariantReportable>(std::move(copy))});
    });
}

std::string tStatus2Description::toString() const
{
    std::string text;
    for (const tEntry& entry : entries_)
        text += std::to_string(entry.usage) + ": " + toPlainText(*entry.item) + "\n";
    return text;
}

nQBLYX100::tObject* tStatus2Description::clone(int32_t& status) const
{
    return nQBLYX100::cloneByAssignment(*this, status);
}

void tStatus2Description::writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const
{
    writer.writeU32(static_cast<uint32_t>(entries_.size()), status);
    for (const tEntry& entry : entries_) {
        writer.writeI32(entry.usage, status);
        writer.writeObject(*entry.item, status);
    }
}

void tStatus2Description::readExternal(nQBLYX100::iObjectReader& reader, int32_t& status)
{
    nQBLYX100::readWhole(status, [&](int32_t& code) {
        entries_.clear();
        // Each entry is read before it is kept, so a count from damaged data sizes nothing.
        for (uint32_t left = reader.readU32(code); left > 0 && code == 0; --left) {
            const int32_t usage = reader.readI32(code);
            auto item = reader.readObject<iVariantReportable>(code);
            if (item)
                entries_.push_back({usage, std::shared_ptr<const iVariantReportable>(std::move(item))});
        }
    });
}

void tJSONStatusDescription::setJSON(const char* text, int32_t& status)
{
    nQBVOS::guarded(status, [&] { json_ = text ? text : ""; });
}

std::string tJSONStatusDescription::toString() const
{
    return json_ + "\n";
}

nQBLYX100::tObject* tJSONStatusDescription::clone(int32_t& status) const
{
    return nQBLYX100::cloneByAssignment(*this, status);
}

void tJSONStatusDescription::writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const
{
    writer.writeString(json_, status);
}

void tJSONStatusDescription::readExternal(nQBLYX100::iObjectReader& reader, int32_t& status)
{
    nQBLYX100::readWhole(status, [&](int32_t& code) { json_ = reader.readString(code); });
}

} // namespace nQBHASK100
