// The owner of one BSTR, for the COM-style interfaces that take and hand out system-allocated text.

#pragma once

#include "platform/os/comMemory.h"

namespace nQBSKW230 {

class CqbBStr
{
public:
    /// Takes the BSTR `text` over when `attach` is true, else holds a copy of the NUL-terminated `text`. A null text,
    /// or a copy that fails, holds null.
    explicit CqbBStr(const char16_t* text = nullptr, bool attach = false);
    CqbBStr(const CqbBStr& other);
    ~CqbBStr();

    /// Frees the held text and holds a copy of the other's; assigning the holder to itself changes nothing.
    CqbBStr& operator=(const CqbBStr& other);

    /// Where a call that returns a BSTR through an out parameter puts it. Whatever is held should be freed first.
    nQBOS::tBStr* operator&() { return &value_; }

    nQBOS::tBStr get() const { return value_; }

    /// Hands the text to the caller and holds null.
    nQBOS::tBStr detach();

    /// Frees the text and holds null.
    void free();

private:
    nQBOS::tBStr value_;
};

} // namespace nQBSKW230
