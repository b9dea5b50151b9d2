// Feature toggles over the registry.

#include "source/common/toggles/runtimeToggles.h"

#include "platform/os/errorNumbers.h"
#include "platform/os/registry.h"
#include "platform/text/unicode.h"
#include "platform/vos/memory.h"
#include "source/common/tProcessWide.h"
#include "source/common/text/decimalScan.h"
#include "source/common/text/fixedField.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

namespace runtime_toggles {
namespace {

using namespace nQBVOS;
using nQBSKW230::setAvosStatus;
using nQBSKW230::tCriticalSectionLock;
using nQBSKW230::tCriticalSectionPair;

constexpr std::string_view kKeyStart = "SOFTWARE\\WOW6432Node\\";
constexpr std::string_view kKeyMiddle = "\\SystemSettings\\";
constexpr const char16_t* kValueName = u"Value";

/// Appends to a NUL-terminated text in a buffer of `size` bytes; false when it does not fit.
bool appendText(char* out, size_t size, std::string_view text)
{
    const size_t length = std::strlen(out);
    if (text.size() >= size - length)
        return false;
    std::memcpy(out + length, text.data(), text.size());
    out[length + text.size()] = '\0';
    return true;
}

constexpr char16_t foldCase(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

/// Changes the cache. Memory that runs out is reported as the platform templates report it.
template <class tChange>
void cacheValue(tChange&& change, tAvosStatus& status)
{
    catchMemoryFull(change, [&] { setAvosStatus(status, kStatusTemplateMemoryFull); });
}

} // namespace

SystemSettingsAccessor::SystemSettingsAccessor(const tAvosStatus& libraryStatus)
{
    if (libraryStatus.isError())
        setAvosStatus(status_, libraryStatus.code);
}

template <class T, class tStored, size_t N>
RuntimeToggles<T, tStored, N>::RuntimeToggles(tAvosStatus& libraryStatus, iSystemSettingsAccessor& accessor,
                                              const char* prefix, const char* company)
    : accessor_(&accessor)
{
    createTogglesLock(libraryStatus);
    nQBSKW230::copyField(prefix_, sizeof prefix_, prefix);
    nQBSKW230::copyField(company_, sizeof company_, company);
    if (libraryStatus.isError()) {
        setAvosStatus(status_, libraryStatus.code);
    } else if (accessor_->getStatus().isError()) {
        setAvosStatus(libraryStatus, accessor_->getStatus().code);
        setAvosStatus(status_, accessor_->getStatus().code);
    }
}

template <class T, class tStored, size_t N>
RuntimeToggles<T, tStored, N>::~RuntimeToggles()
{
    valueCache_.clear();
    destroyTogglesLock();
}

template <class T, class tStored, size_t N>
void RuntimeToggles<T, tStored, N>::getValue(const tToggleName& name, const T* defaultValue, T* out,
                                             tAvosStatus& status)
{
    if (status_.isError())
        return;
    if (!defaultValue || !out) {
        setAvosStatus(status, kStatusTemplateInvalidParameter);
        return;
    }
    *out = *defaultValue;
    const tCriticalSectionLock lock(*lock_);
    if (name.begin) {
        if (const auto cached = valueCache_.find(std::string_view(name.begin)); cached != valueCache_.end()) {
            *out = static_cast<T>(cached->second);
            return;
        }
    }
    // Caching the default now would hide the setting for good, although the registry was never asked.
    if (status.isError())
        return;
    char16_t text[N] = {};
    const bool asked = readValueText(name.begin, text, status);
    if (!status.isError())
        *out = parse(text, *out);
    // A read that ran out of memory says nothing about the setting, so the next call asks again.
    if (!asked || status.code == kStatusTemplateMemoryFull)
        return;
    cacheValue([&] { valueCache_.emplace(name.begin, static_cast<tStored>(*out)); }, status);
}

template <class T, class tStored, size_t N>
void RuntimeToggles<T, tStored, N>::setValue(const tToggleName& name, const T* value, tAvosStatus& status)
{
    if (status_.isError() || status.isError())
        return;
    if (!name.begin || strnlen(name.begin, kTextSize) >= kTextSize || !value) {
        setAvosStatus(status, kStatusTemplateInvalidParameter);
        return;
    }
    const tCriticalSectionLock lock(*lock_);
    cacheValue([&] { valueCache_.insert_or_assign(std::string(name.begin), static_cast<tStored>(*value)); }, status);
}

template <class T, class tStored, size_t N>
void RuntimeToggles<T, tStored, N>::reset(tAvosStatus&)
{
    clearCache();
}

template <class T, class tStored, size_t N>
void RuntimeToggles<T, tStored, N>::synchronize()
{
    if (status_.isError())
        return;
    lock_->enter();
    lock_->leave();
}

template <class T, class tStored, size_t N>
void RuntimeToggles<T, tStored, N>::clearCache()
{
    if (status_.isError())
        return;
    const tCriticalSectionLock lock(*lock_);
    valueCache_.clear();
}

template <class T, class tStored, size_t N>
bool RuntimeToggles<T, tStored, N>::readValueText(const char* name, char16_t (&text)[N], tAvosStatus& status) const
{
    char key[kTextSize] = {};
    const bool fits = name && *company_ && *prefix_ && strnlen(name, kTextSize) < kTextSize &&
                      appendText(key, sizeof key, kKeyStart) && appendText(key, sizeof key, company_) &&
                      appendText(key, sizeof key, kKeyMiddle) && appendText(key, sizeof key, prefix_) &&
                      appendText(key, sizeof key, name);
    if (!fits) {
        setAvosStatus(status, kStatusTemplateInvalidParameter);
        return false;
    }
    // UTF-16 never takes more units than UTF-8 takes bytes, so the key always fits.
    char16_t wideKey[kTextSize];
    *nQBPLOV100::utf8ToUtf16Copy(key, wideKey) = u'\0';
    nQBSKW230::win32ErrorToAvosStatus(readSystemSettingValue(wideKey, text, N), status);
    return true;
}

template <class T, class tStored, size_t N>
T RuntimeToggles<T, tStored, N>::parse(const char16_t (&text)[N], T fallback) const
{
    if constexpr (std::is_same_v<T, bool>) {
        const std::u16string_view value(text);
        return std::ranges::equal(value, std::u16string_view(u"true"), {}, foldCase);
    } else {
        T scanned = fallback;
        return nQBSKW230::scanDecimal(std::u16string_view(text), scanned, nQBSKW230::tDecimalRange::kClamp) ? scanned
                                                                                                            : fallback;
    }
}

template <class T, class tStored, size_t N>
void RuntimeToggles<T, tStored, N>::createTogglesLock(tAvosStatus& libraryStatus)
{
    if (libraryStatus.isError())
        return;
    int32_t code = 0;
    void* block = nQBVOS::_memNewUsingCRT(sizeof(tCriticalSectionPair), 0, &code);
    if (!block) {
        setAvosStatus(libraryStatus, kStatusTemplateMemoryFull);
        return;
    }
    lock_ = new (block) tCriticalSectionPair();
    lock_->initialise();
}

template <class T, class tStored, size_t N>
void RuntimeToggles<T, tStored, N>::destroyTogglesLock()
{
    if (!lock_)
        return;
    nQBSKW230::deleteCriticalSectionIfInitialised(lock_);
    lock_->~tCriticalSectionPair();
    nQBVOS::_memDelete(lock_);
    lock_ = nullptr;
}

uint32_t readSystemSettingValue(const char16_t* key, char16_t* text, uint32_t chars)
{
    nQBOS::tOwnedRegistryKey opened;
    uint32_t error = nQBOS::registryOpenKey(nQBOS::registryLocalMachine(), key, nQBOS::kKeyRead, opened);
    if (error != nQBOS::kErrorSuccess)
        return error;
    // The type is not checked: whatever the value holds is read as text.
    uint32_t bytes = chars * sizeof(char16_t);
    error = nQBOS::registryQueryValue(opened.get(), kValueName, nullptr, text, &bytes);
    // A text that fills the buffer has no room left for its NUL, so it loses its last character.
    const uint32_t length = error == nQBOS::kErrorSuccess ? bytes / sizeof(char16_t) : 0;
    text[std::min(length, chars - 1)] = u'\0';
    return error;
}

tTogglesLibrary& togglesLibrary()
{
    return nQBSKW230::processWide<tTogglesLibrary>();
}

template class RuntimeToggles<bool, bool, 6>;
template class RuntimeToggles<int, int, 12>;

} // namespace runtime_toggles
