// The BSTR owner.

#include "source/common/text/CqbBStr.h"

#include <utility>

namespace nQBSKW230 {

namespace {

/// A copy of a held BSTR that keeps every unit, NULs included.
nQBOS::tBStr copyOf(nQBOS::tBStr text)
{
    return text ? nQBOS::sysAllocStringLen(text, nQBOS::sysStringLen(text)) : nullptr;
}

} // namespace

// The text given here may be any NUL-terminated text, not only a BSTR.
CqbBStr::CqbBStr(const char16_t* text, bool attach)
    : value_(attach ? const_cast<nQBOS::tBStr>(text) : nQBOS::sysAllocString(text))
{}

CqbBStr::CqbBStr(const CqbBStr& other) : value_(copyOf(other.value_)) {}

CqbBStr::~CqbBStr()
{
    free();
}

CqbBStr& CqbBStr::operator=(const CqbBStr& other)
{
    if (this != &other) {
        free();
        value_ = copyOf(other.value_);
    }
    return *this;
}

nQBOS::tBStr CqbBStr::detach()
{
    return std::exchange(value_, nullptr);
}

void CqbBStr::free()
{
    nQBOS::sysFreeString(std::exchange(value_, nullptr));
}

} // namespace nQBSKW230
