// The report items other than plain values.

#pragma once

#include "platform/object/tGUID.h"
#include "platform/status/tIntrinsicTypeReportable.h"

namespace nQBHASK100 {

/// An item that holds no value: its usage number says it all.
template <class tSelf>
class tMarkReportable : public nQBLYX100::tDerives<tSelf, iVariantReportable>
{
public:
    void translate(iReportableTranslator&, std::u16string&, tStatus2&) const override {}
    bool isEqual(const iVariantReportable& other, tStatus2& status) const override
    {
        return !status.isError() && other.classID() == this->classID();
    }
    nQBLYX100::tObject* clone(int32_t& status) const override { return this->getClass(status).newInstance(status); }
    void writeExternal(nQBLYX100::iObjectWriter&, int32_t&) const override {}
    void readExternal(nQBLYX100::iObjectReader&, int32_t&) override {}
};

class QBPLATFORM_API tTitleReportable : public tMarkReportable<tTitleReportable>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBHASK100::tTitleReportable"};

    tTitleReportable() = default;
    explicit tTitleReportable(tStatus2&) {}
};

class QBPLATFORM_API tWhiteSpaceReportable : public tMarkReportable<tWhiteSpaceReportable>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBHASK100::tWhiteSpaceReportable"};

    tWhiteSpaceReportable() = default;
    explicit tWhiteSpaceReportable(tStatus2&) {}
};

class QBPLATFORM_API tGUIDReportable : public nQBLYX100::tDerives<tGUIDReportable, iVariantReportable>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBHASK100::tGUIDReportable"};

    tGUIDReportable() = default;
    tGUIDReportable(const nQBLYX100::tGUID& guid, tStatus2&) : guid_(guid) {}

    const nQBLYX100::tGUID& guid() const { return guid_; }

    void translate(iReportableTranslator& translator, std::u16string& output, tStatus2& status) const override;
    bool isEqual(const iVariantReportable& other, tStatus2& status) const override;
    nQBLYX100::tObject* clone(int32_t& status) const override;
    void writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const override;
    void readExternal(nQBLYX100::iObjectReader& reader, int32_t& status) override;

private:
    nQBLYX100::tGUID guid_;
};

/// The identifier of a property.
class QBPLATFORM_API tPropertyIDReportable
    : public nQBLYX100::tDerives<tPropertyIDReportable, tIntrinsicTypeReportable<int32_t>>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBHASK100::tPropertyIDReportable"};

    tPropertyIDReportable() = default;
    tPropertyIDReportable(int32_t propertyID, tStatus2& status) : tDerives(propertyID, status) {}
};

/// Values of the enumeration with the given identifier.
class QBPLATFORM_API tEnumPropertyReportable
    : public nQBLYX100::tDerives<tEnumPropertyReportable, tIntrinsicTypeReportable<int32_t>>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBHASK100::tEnumPropertyReportable"};

    tEnumPropertyReportable() = default;
    tEnumPropertyReportable(int32_t enumID, int32_t value, tStatus2& status) : tDerives(value, status), enumID_(enumID)
    {}
    tEnumPropertyReportable(int32_t enumID, const std::vector<int32_t>& values, tStatus2& status)
        : tDerives(values, status), enumID_(enumID)
    {}

    int32_t enumID() const { return enumID_; }

    bool isEqual(const iVariantReportable& other, tStatus2& status) const override;
    nQBLYX100::tObject* clone(int32_t& status) const override;
    void writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const override;
    void readExternal(nQBLYX100::iObjectReader& reader, int32_t& status) override;

private:
    int32_t enumID_ = 0;
};

} // namespace nQBHASK100
