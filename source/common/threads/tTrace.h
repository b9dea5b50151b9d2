// The trace of the platform templates: where trace text goes, the console destination that sends it to the debug
// output, and the trace object. Both exist once per process, ready before any code runs; the library itself writes no
// trace through them.

#pragma once

#include "source/common/threads/criticalSection.h"

#include <array>
#include <cstdint>

namespace nQBSKW230::nQBAVOS000 {

class iTraceDestination
{
public:
    constexpr iTraceDestination() = default;
    virtual ~iTraceDestination() = default;

    /// At most `length` characters of `text`.
    virtual void writeText(const char* text, uint64_t length) = 0;
    virtual void writeString(const char* text) = 0;
    virtual void flush() = 0;

    /// Copies the destination's command-line argument into `buffer`, cut to `size` bytes with a NUL in the last, and
    /// returns the position after what was copied; `needed`, when given, gets the argument's size with its NUL.
    virtual char* getArgumentText(char* buffer, uint64_t size, uint32_t* needed) = 0;

    virtual bool isAvailable() = 0;
    virtual void close() = 0;
    virtual const char* getName() = 0;

protected:
    iTraceDestination(const iTraceDestination&) = default;
};

/// Sends trace text to the debug output, as `debugPrintf` does.
class tConsoleTraceDestination final : public iTraceDestination
{
public:
    static constexpr const char* kArgumentText = " --destination avos";
    static constexpr const char* kName = "qbsdbg_printf";

    constexpr tConsoleTraceDestination() = default;

    void writeText(const char* text, uint64_t length) override;
    void writeString(const char* text) override;
    void flush() override {}
    char* getArgumentText(char* buffer, uint64_t size, uint32_t* needed) override;
    bool isAvailable() override { return true; }
    void close() override {}
    const char* getName() override { return kName; }
};

class tTrace
{
public:
    constexpr explicit tTrace(iTraceDestination* destination) : destination_(destination) {}
    tTrace(const tTrace&) = delete;
    tTrace& operator=(const tTrace&) = delete;
    virtual ~tTrace();

    iTraceDestination* destination() const { return destination_; }
    const std::array<uint8_t, 12>& settings() const { return settings_; }
    uint32_t limit() const { return limit_; }

private:
    iTraceDestination* destination_;
    /// The platform templates' own settings, kept as they come.
    std::array<uint8_t, 12> settings_ = {1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1};
    uint32_t limit_ = 50;
    tCriticalSectionPair section_;
};

/// The process's console destination and the trace object that points at it.
tConsoleTraceDestination& consoleTraceDestination();
tTrace& platformTrace();

} // namespace nQBSKW230::nQBAVOS000
