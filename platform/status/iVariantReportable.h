// A report item, one typed entry of a status description, and the translator that turns its values into text.

#pragma once

#include "platform/object/tClass.h"
#include "platform/status/tStatus2.h"

namespace nQBHASK100 {

class QBPLATFORM_API iReportableTranslator
{
public:
    virtual ~iReportableTranslator() = default;

    /// An object that implements the extension, or null.
    virtual nQBLYX100::tObject* getExtension(const nQBLYX100::tClass& extension, tStatus2& status) = 0;

    virtual std::u16string translateDouble(double value, tStatus2& status) = 0;
    virtual std::u16string translateU32(uint32_t value, tStatus2& status) = 0;
    virtual std::u16string translateU64(const uint64_t* value, tStatus2& status) = 0;
    virtual std::u16string translateWString(const std::u16string& value, tStatus2& status) = 0;
    virtual std::u16string translateI32(int32_t value, tStatus2& status) = 0;

    /// The text between two values.
    virtual std::u16string separator(tStatus2& status) = 0;

    /// The text before the values.
    virtual std::u16string prefixText(tStatus2& status) = 0;

    virtual void prepareValues(std::u16string& output, tStatus2& status) = 0;
};

class QBPLATFORM_API iReportableTranslatorForI64
    : public nQBLYX100::tDerives<iReportableTranslatorForI64, nQBLYX100::tVirtualObject>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBHASK100::iReportableTranslatorForI64"};
    static nQBLYX100::tClass staticGetClass(int32_t& status);

    virtual std::u16string translateI64(const int64_t* value, tStatus2& status) = 0;
};

class QBPLATFORM_API iReportableTranslatorForEmptyContainers
    : public nQBLYX100::tDerives<iReportableTranslatorForEmptyContainers, nQBLYX100::tVirtualObject>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBHASK100::iReportableTranslatorForEmptyContainers"};
    static nQBLYX100::tClass staticGetClass(int32_t& status);

    virtual std::u16string translateEmpty(tStatus2& status) = 0;
};

class QBPLATFORM_API iVariantReportable
    : public nQBLYX100::tDerives<iVariantReportable, nQBLYX100::iCloneableExternalizable>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBHASK100::iVariantReportable"};

    /// Appends the item's text.
    virtual void translate(iReportableTranslator& translator, std::u16string& output, tStatus2& status) const = 0;

    /// Items of different classes are never equal.
    virtual bool isEqual(const iVariantReportable& other, tStatus2& status) const = 0;
};

} // namespace nQBHASK100
