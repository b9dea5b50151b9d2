// A status's details, its external form and its text.

#include "platform/status/tStatus2.h"

#include "platform/object/objectStreams.h"
#include "platform/status/descriptions.h"

#include <string>

namespace nQBHASK100 {

struct tStatus2::tDetails
{
    std::string component;
    std::string file;
    uint32_t line = 0;
    nQBLYX100::tOwned<iStatus2Description> description;
};

namespace {

// Details exist only beside a code that is not 0, so a clean status never needs them.
constexpr uint8_t kNoDetails = 0;
constexpr uint8_t kDetails = 1;
constexpr uint8_t kDetailsWithDescription = 2;

nQBLYX100::tOwned<iStatus2Description> copyOf(const iStatus2Description* description, int32_t& code)
{
    if (!description)
        return nullptr;
    return nQBLYX100::cloneOf(*description, code);
}

} // namespace

const tStatus2::tDetails* tStatus2::details() const
{
    return details_.get();
}

const char* tStatus2::component() const
{
    return details_ ? details_->component.c_str() : "";
}

const char* tStatus2::file() const
{
    return details_ ? details_->file.c_str() : "";
}

uint32_t tStatus2::line() const
{
    return details_ ? details_->line : 0;
}

const iStatus2Description* tStatus2::description() const
{
    return details_ ? details_->description.get() : nullptr;
}

uint32_t tStatus2::_allocateImplementationObject(int32_t code, const char* component, const char* file, uint32_t line,
                                                 const iStatus2Description* description)
{
    code_ = code;
    details_.reset();
    return nQBVOS::catchMemoryFull(
        [&]() -> uint32_t {
            auto details = std::make_shared<tDetails>();
            details->component = component ? component : "";
            details->file = file ? file : "";
            details->line = line;
            int32_t copying = 0;
            details->description = copyOf(description, copying);
            if (nQBVOS::isError(copying))
                return 0;
            details_ = std::move(details);
            return 1;
        },
        [] { return 0u; });
}

void tStatus2::setDescription(const iStatus2Description& description)
{
    nQBVOS::catchMemoryFull(
        [&] {
            auto details = details_ ? std::make_shared<tDetails>() : nullptr;
            if (!details)
                return;
            details->component = details_->component;
            details->file = details_->file;
            details->line = details_->line;
            int32_t copying = 0;
            details->description = copyOf(&description, copying);
            if (!nQBVOS::isError(copying))
                details_ = std::move(details);
        },
        [] {});
}

void tStatus2::writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const
{
    writer.writeI32(code_, status);
    const tDetails* details = code_ ? details_.get() : nullptr;
    if (!details) {
        writer.writeU8(kNoDetails, status);
        return;
    }
    writer.writeU8(details->description ? kDetailsWithDescription : kDetails, status);
    writer.writeString(details->component, status);
    writer.writeString(details->file, status);
    writer.writeU32(details->line, status);
    if (details->description)
        writer.writeObject(*details->description, status);
}

void tStatus2::readExternal(nQBLYX100::iObjectReader& reader, int32_t& status)
{
    if (nQBVOS::isError(status))
        return;
    int32_t code = 0;
    const int32_t arrived = reader.readI32(code);
    if (code != 0) {
        nQBVOS::setError(status, code == nQBVOS::kWarningEndOfData ? nQBVOS::kStatusEndOfData : code);
        return;
    }
    // From here on the code stands, whatever becomes of its details.
    *this = tStatus2(arrived);
    nQBLYX100::readWhole(status, [&](int32_t& reading) {
        const uint8_t kind = reader.readU8(reading);
        if (kind == kNoDetails || nQBVOS::isError(reading) || reading == nQBVOS::kWarningEndOfData)
            return;
        auto details = std::make_shared<tDetails>();
        details->component = reader.readString(reading);
        details->file = reader.readString(reading);
        details->line = reader.readU32(reading);
        if (kind == kDetailsWithDescription)
            details->description = reader.readObject<iStatus2Description>(reading);
        if (reading == 0 && arrived != 0)
            details_ = std::move(details);
    });
}

std::string tStatus2::toString() const
{
    std::string text = "status " + std::to_string(code_);
    if (details_) {
        text += " in " + details_->component + " at " + details_->file + ":" + std::to_string(details_->line);
    }
    text += "\n";
    if (const iStatus2Description* found = description())
        text += found->toString();
    return text;
}

} // namespace nQBHASK100
