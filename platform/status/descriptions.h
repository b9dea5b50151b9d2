// What a status can say beyond its code: a list of report items, or a JSON text.

#pragma once

#include "platform/status/reportables.h"
#include "platform/status/usage.h"

namespace nQBHASK100 {

class QBPLATFORM_API iStatus2Description
    : public nQBLYX100::tDerives<iStatus2Description, nQBLYX100::iCloneableExternalizable>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBHASK100::iStatus2Description"};

    /// UTF-8 text in which each line ends with a line feed. Throws std::bad_alloc.
    virtual std::string toString() const = 0;
};

class QBPLATFORM_API tStatus2Description : public nQBLYX100::tDerives<tStatus2Description, iStatus2Description>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBHASK100::tStatus2Description"};

    struct tEntry
    {
        int32_t usage;
        std::shared_ptr<const iVariantReportable> item;
    };

    tStatus2Description() = default;
    explicit tStatus2Description(tStatus2&) {}

    /// Appends a copy of the item.
    void addReportItem(int32_t usage, const iVariantReportable& item, tStatus2& status);

    const std::vector<tEntry>& entries() const { return entries_; }

    std::string toString() const override;
    nQBLYX100::tObject* clone(int32_t& status) const override;
    void writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const override;
    void readExternal(nQBLYX100::iObjectReader& reader, int32_t& status) override;

private:
    std::vector<tEntry> entries_;
};

class QBPLATFORM_API tJSONStatusDescription : public nQBLYX100::tDerives<tJSONStatusDescription, iStatus2Description>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBHASK100::tJSONStatusDescription"};

    /// Keeps a copy of the text.
    void setJSON(const char* text, int32_t& status);
    const char* getJSON() const { return json_.c_str(); }

    std::string toString() const override;
    nQBLYX100::tObject* clone(int32_t& status) const override;
    void writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const override;
    void readExternal(nQBLYX100::iObjectReader& reader, int32_t& status) override;

private:
    std::string json_;
};

/// An item's values as plain UTF-8 text. Throws std::bad_alloc.
QBPLATFORM_API std::string toPlainText(const iVariantReportable& item);

} // namespace nQBHASK100
