// Feature toggles: named boolean and integer settings that an installation can change in the registry without a new
// build. A toggle is read from the machine's system-settings key on first use and then answered from a cache for the
// rest of the process. Everything reports through a platform status record.
//
// The registry key of a toggle is HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node\<company>\SystemSettings\<prefix><name>, its
// value "Value" a string: "True" in any letter case for a true boolean, a decimal number for an integer.

#pragma once

#include "source/common/avos/tAvosStatus.h"
#include "source/common/threads/criticalSection.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace runtime_toggles {

using nQBSKW230::tAvosStatus;

/// The text from `begin` to its NUL; `end` is not looked at.
struct tToggleName
{
    const char* begin;
    const char* end;
};

/// The toggles of one value type, whose registry text takes at most N wide characters with its NUL.
template <class T, size_t N>
class iRuntimeToggles
{
public:
    virtual ~iRuntimeToggles() = default;

    /// `out` gets the cached value, else the registry's, else the default. A toggle that is not set gives
    /// kStatusTemplateNotFound, and its default is cached like a value read; a read that ran out of memory caches
    /// nothing. A status that holds an error on the way in still gets a cached value, but the registry is not read and
    /// nothing is cached.
    virtual void getValue(const tToggleName& name, const T* defaultValue, T* out, tAvosStatus& status) = 0;

    /// A value for this process only; the registry is not written.
    virtual void setValue(const tToggleName& name, const T* value, tAvosStatus& status) = 0;

    /// Forgets every cached value, so that the next `getValue` of each toggle reads the registry again.
    virtual void reset(tAvosStatus& status) = 0;

    /// Waits until no other thread is inside this object.
    virtual void synchronize() = 0;

    /// `reset` without a status.
    virtual void clearCache() = 0;
};

class iSystemSettingsAccessor
{
public:
    virtual ~iSystemSettingsAccessor() = default;
    virtual const tAvosStatus& getStatus() const = 0;
};

/// Its status is the outcome of the toggle library's start-up; an error in it means that no toggle can be read.
class SystemSettingsAccessor final : public iSystemSettingsAccessor
{
public:
    explicit SystemSettingsAccessor(const tAvosStatus& libraryStatus);

    const tAvosStatus& getStatus() const override { return status_; }

private:
    tAvosStatus status_;
};

/// `tStored` is the type that the cache keeps. A toggles object whose start-up failed does nothing for the life of the
/// process. Its critical section is held across each whole operation, registry read included.
template <class T, class tStored, size_t N>
class RuntimeToggles final : public iRuntimeToggles<T, N>
{
public:
    static constexpr size_t kTextSize = 512;

    /// Takes the library's status at its start-up: an error in it, or in the accessor's status, makes the object inert.
    RuntimeToggles(tAvosStatus& libraryStatus, iSystemSettingsAccessor& accessor, const char* prefix = "qbskw",
                   const char* company = "Quillbeck");
    RuntimeToggles(const RuntimeToggles&) = delete;
    RuntimeToggles& operator=(const RuntimeToggles&) = delete;
    ~RuntimeToggles() override;

    void getValue(const tToggleName& name, const T* defaultValue, T* out, tAvosStatus& status) override;
    void setValue(const tToggleName& name, const T* value, tAvosStatus& status) override;
    void reset(tAvosStatus& status) override;
    void synchronize() override;
    void clearCache() override;

    /// The object's own status, which holds its start-up failure.
    const tAvosStatus& status() const { return status_; }

private:
    /// Reads the toggle's registry text into `text`, which ends within its N characters. Returns whether the registry
    /// was asked; a name or key that does not fit gives kStatusTemplateInvalidParameter without asking.
    bool readValueText(const char* name, char16_t (&text)[N], tAvosStatus& status) const;

    T parse(const char16_t (&text)[N], T fallback) const;

    void createTogglesLock(tAvosStatus& libraryStatus);
    void destroyTogglesLock();

    char prefix_[kTextSize] = {};
    char company_[kTextSize] = {};
    nQBSKW230::tCriticalSectionPair* lock_ = nullptr;
    iSystemSettingsAccessor* accessor_;
    /// Ordered by the names' bytes, so letter case counts here although the registry ignores it.
    std::map<std::string, tStored, std::less<>> valueCache_;
    tAvosStatus status_;
};

using tBooleanToggles = RuntimeToggles<bool, bool, 6>;
using tIntegerToggles = RuntimeToggles<int, int, 12>;

/// Reads a registry text of at most `chars` wide characters, NUL included, and ends it within them. Returns the
/// operating system's error number.
uint32_t readSystemSettingValue(const char16_t* key, char16_t* text, uint32_t chars);

/// The toggle library of the process, built in this order at load and taken down in reverse at unload.
struct tTogglesLibrary
{
    tAvosStatus status;
    SystemSettingsAccessor accessor{status};
    tBooleanToggles booleans{status, accessor};
    tIntegerToggles integers{status, accessor};
};

} // namespace runtime_toggles

namespace runtime_toggles {

/// The process's toggle library, valid from the module's load to its unload.
tTogglesLibrary& togglesLibrary();

} // namespace runtime_toggles
