// The report items that are not plain value lists, and the registration of every status class.

#include "platform/status/reportables.h"

#include "platform/status/descriptions.h"
#include "platform/text/unicode.h"

#include <tuple>

namespace nQBHASK100 {

void tGUIDReportable::translate(iReportableTranslator& translator, std::u16string& output, tStatus2& status) const
{
    guarded(status, [&] {
        output += translator.prefixText(status);
        translator.prepareValues(output, status);
        output += translator.translateWString(u"{" + nQBPLOV100::toUtf16(guid_.toString()) + u"}", status);
    });
}

bool tGUIDReportable::isEqual(const iVariantReportable& other, tStatus2& status) const
{
    const auto* same = nQBLYX100::classCast<tGUIDReportable>(&other);
    return !status.isError() && other.classID() == classID() && same && same->guid_ == guid_;
}

nQBLYX100::tObject* tGUIDReportable::clone(int32_t& status) const
{
    return nQBLYX100::cloneByAssignment(*this, status);
}

void tGUIDReportable::writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const
{
    guid_.writeExternal(writer, status);
}

void tGUIDReportable::readExternal(nQBLYX100::iObjectReader& reader, int32_t& status)
{
    nQBLYX100::readWhole(status, [&](int32_t& code) { guid_.readExternal(reader, code); });
}

bool tEnumPropertyReportable::isEqual(const iVariantReportable& other, tStatus2& status) const
{
    const auto* same = nQBLYX100::classCast<tEnumPropertyReportable>(&other);
    return tDerives::isEqual(other, status) && same && same->enumID_ == enumID_;
}

nQBLYX100::tObject* tEnumPropertyReportable::clone(int32_t& status) const
{
    return nQBLYX100::cloneByAssignment(*this, status);
}

void tEnumPropertyReportable::writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const
{
    writer.writeI32(enumID_, status);
    tDerives::writeExternal(writer, status);
}

void tEnumPropertyReportable::readExternal(nQBLYX100::iObjectReader& reader, int32_t& status)
{
    nQBLYX100::readWhole(status, [&](int32_t& code) {
        enumID_ = reader.readI32(code);
        tDerives::readExternal(reader, code);
    });
}

nQBLYX100::tClass iReportableTranslatorForI64::staticGetClass(int32_t& status)
{
    return nQBLYX100::tClass::forName(___classID.name, status);
}

nQBLYX100::tClass iReportableTranslatorForEmptyContainers::staticGetClass(int32_t& status)
{
    return nQBLYX100::tClass::forName(___classID.name, status);
}

namespace {

template <class... T>
struct tRegistrations
{
    std::tuple<nQBLYX100::tClassRegistration<T>...> classes;
};

const tRegistrations<nQBLYX100::tGUID, tStatus2Description, tJSONStatusDescription, tTitleReportable,
                     tWhiteSpaceReportable, tGUIDReportable, tPropertyIDReportable, tEnumPropertyReportable,
                     tIntrinsicTypeReportable<uint32_t>, tIntrinsicTypeReportable<int32_t>,
                     tIntrinsicTypeReportable<uint64_t>, tIntrinsicTypeReportable<int64_t>,
                     tIntrinsicTypeReportable<double>, tIntrinsicTypeReportable<std::u16string>,
                     iReportableTranslatorForI64, iReportableTranslatorForEmptyContainers>
    registrations;

} // namespace

} // namespace nQBHASK100
