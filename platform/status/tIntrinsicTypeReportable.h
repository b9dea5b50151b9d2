// The report item that holds one value, or a list of values, of a plain type.

#pragma once

#include "platform/object/objectStreams.h"
#include "platform/status/iVariantReportable.h"

#include <vector>

namespace nQBHASK100 {

/// What differs between the element types: the class name and the operations that write, read and translate a value.
template <class T>
struct tReportableTraits;

#define QB_REPORTABLE_TRAITS(T, kKind, translation)                                                                    \
    template <>                                                                                                        \
    struct tReportableTraits<T>                                                                                        \
    {                                                                                                                  \
        static constexpr std::string_view kName = "nQBHASK100::tIntrinsicTypeReportable<" #kKind ">";                  \
        static constexpr auto write = &nQBLYX100::iDataWriter::write##kKind;                                           \
        static constexpr auto read = &nQBLYX100::iDataReader::read##kKind;                                             \
        static std::u16string translate(iReportableTranslator& translator, const T& value, tStatus2& status)           \
        {                                                                                                              \
            return translator.translation;                                                                             \
        }                                                                                                              \
    }

QB_REPORTABLE_TRAITS(uint32_t, U32, translateU32(value, status));
QB_REPORTABLE_TRAITS(int32_t, I32, translateI32(value, status));
QB_REPORTABLE_TRAITS(uint64_t, U64, translateU64(&value, status));
QB_REPORTABLE_TRAITS(int64_t, I64, translateI32(static_cast<int32_t>(value), status)); // without the extension
QB_REPORTABLE_TRAITS(double, F64, translateDouble(value, status));
QB_REPORTABLE_TRAITS(std::u16string, WString, translateWString(value, status));

#undef QB_REPORTABLE_TRAITS

template <class T>
class tIntrinsicTypeReportable : public nQBLYX100::tDerives<tIntrinsicTypeReportable<T>, iVariantReportable>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{tReportableTraits<T>::kName};

    tIntrinsicTypeReportable() = default;

    /// Stays empty when the status holds an error.
    tIntrinsicTypeReportable(const T& value, tStatus2& status)
    {
        guarded(status, [&] { values_.push_back(value); });
    }

    /// Copies the values whatever the status holds.
    tIntrinsicTypeReportable(const std::vector<T>& values, tStatus2& status)
    {
        tStatus2 copying;
        guarded(copying, [&] { values_ = values; });
        status.merge(copying);
    }

    const std::vector<T>& values() const { return values_; }

    void translate(iReportableTranslator& translator, std::u16string& output, tStatus2& status) const override
    {
        guarded(status, [&] {
            output += translator.prefixText(status);
            translator.prepareValues(output, status);
            appendValues(translator, output, status);
            if (values_.empty() && !status.isError()) {
                if (auto* extension = findExtension<iReportableTranslatorForEmptyContainers>(translator, status))
                    output += extension->translateEmpty(status);
            }
        });
    }

    bool isEqual(const iVariantReportable& other, tStatus2& status) const override
    {
        if (status.isError() || other.classID() != this->classID())
            return false;
        return nQBLYX100::classCast<tIntrinsicTypeReportable>(&other)->values_ == values_;
    }

    nQBLYX100::tObject* clone(int32_t& status) const override { return nQBLYX100::cloneByAssignment(*this, status); }

    void writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const override
    {
        writer.writeU32(static_cast<uint32_t>(values_.size()), status);
        for (const T& value : values_)
            (writer.*tReportableTraits<T>::write)(value, status);
    }

    void readExternal(nQBLYX100::iObjectReader& reader, int32_t& status) override
    {
        nQBLYX100::readWhole(status, [&](int32_t& code) {
            values_.clear();
            for (uint32_t left = reader.readU32(code); left > 0 && code == 0; --left)
                values_.push_back((reader.*tReportableTraits<T>::read)(code));
        });
    }

private:
    template <class tExtension>
    static tExtension* findExtension(iReportableTranslator& translator, tStatus2& status)
    {
        const nQBLYX100::tClass extension = tExtension::staticGetClass(status.code());
        return nQBLYX100::classCast<tExtension>(translator.getExtension(extension, status));
    }

    void appendValues(iReportableTranslator& translator, std::u16string& output, tStatus2& status) const
    {
        [[maybe_unused]] iReportableTranslatorForI64* forI64 = nullptr;
        if constexpr (std::is_same_v<T, int64_t>) {
            tStatus2 dropped = status;
            forI64 = findExtension<iReportableTranslatorForI64>(translator, dropped);
        }
        const auto textOf = [&](const T& value) {
            if constexpr (std::is_same_v<T, int64_t>) {
                if (forI64)
                    return forI64->translateI64(&value, status);
            }
            return tReportableTraits<T>::translate(translator, value, status);
        };

        for (size_t i = 0; i < values_.size() && !status.isError(); ++i) {
            output += textOf(values_[i]);
            if (i + 1 < values_.size() && !status.isError())
                output += translator.separator(status);
        }
    }

    std::vector<T> values_;
};

using tWideStringReportable = tIntrinsicTypeReportable<std::u16string>;

} // namespace nQBHASK100
