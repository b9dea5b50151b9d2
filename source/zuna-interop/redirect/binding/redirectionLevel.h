// How far route work may be handed to the routing coordinator. An administrator decides it in the registry: the
// coordinator's installation asks for a level, this library's installation allows one, and the smaller counts. Both
// levels are read once per process, on first use.
//
// Meaning of the effective level: 0 keeps everything local; 1 redirects a route when the kernel-side service says so
// for its pair of devices; 2 redirects unless a compact-chassis device is involved; 3 redirects everything. Any other
// non-zero value, -1 included, sends only terminals of devices that the coordinator alone knows to it.

#pragma once

#include "platform/os/registry.h"
#include "platform/vos/sync.h"

#include <atomic>
#include <cstdint>

namespace nQBSKW230 {

inline constexpr char16_t kProductVersionKey[] = u"Software\\Quillbeck\\QB-SKW\\CurrentVersion";
inline constexpr char16_t kCoordinatorVersionKey[] = u"Software\\Quillbeck\\QB-ZUNA\\CurrentVersion";
inline constexpr char16_t kRequestedLevelKey[] = u"Software\\Quillbeck\\QB-ZUNA\\Configuration\\SKWRedirectionLevel";
inline constexpr char16_t kSupportedLevelKey[] =
    u"Software\\Quillbeck\\QB-SKW\\Configuration\\ZunaRedirectionLevelSupported";
inline constexpr char16_t kSimulatedDeviceLevelKey[] =
    u"Software\\Quillbeck\\QB-SKW\\Configuration\\SimulatedDAQRedirectionLevelSupported";

/// The effective levels that have a rule of their own (see above); each decision applies its own rules to them.
inline constexpr int32_t kRedirectNothing = 0;
inline constexpr int32_t kRedirectByDevicePair = 1;
inline constexpr int32_t kRedirectUnlessCompactChassis = 2;
inline constexpr int32_t kRedirectEverything = 3;

/// A supported level that forbids redirection whatever is requested.
inline constexpr uint32_t kRedirectionForbidden = 0xFFFFFFFF;

/// The two cached levels. Each flag is set once, after its value is stored, and never cleared.
struct tRedirectionLevels
{
    std::atomic<bool> levelKnown{false};
    std::atomic<int32_t> level{0};
    std::atomic<bool> simulatedLevelKnown{false};
    std::atomic<int32_t> simulatedLevel{0};

    /// Guards the first reading of each level. It opens with the kernel transport at the module's first stage (with
    /// the platform's codes in `status`) and closes at its last, under the loader's lock when no reading runs; a
    /// reading without it is still right, and may only read the registry twice.
    void openSync(int32_t& status);
    void closeSync(int32_t* status);
    bool isSyncOpen() const { return sync != nullptr; }

    nQBVOS::iSync* sync = nullptr;
};

/// A setting is a key, not a value: the largest REG_DWORD among all the values of HKLM\path, whatever their names,
/// compared unsigned. 0 when the key does not open or holds no REG_DWORD.
uint32_t queryMaxRegistryDword(const char16_t* path);

/// The same for a key that is open already.
uint32_t largestDwordValue(nQBOS::tRegistryKey* key);

/// Whether this library's installation key exists, in the 64-bit view or else in the 32-bit view.
bool isProductVersionKeyPresent();

/// The same for the coordinator's installation key.
bool isCoordinatorVersionKeyPresent();

/// The effective level read afresh: -1 when this library is not installed or forbids redirection, else the smaller of
/// the supported and the requested level as signed numbers (the requested level is 0 without the coordinator).
int32_t computeRedirectionLevel();

/// The effective level, read once per process.
int32_t getZunaRedirectionLevel();

/// Whether simulated devices may be redirected (only a value of 1 lets them), read afresh: 0 without the coordinator, 1
/// when the coordinator is installed and this library is not, else the largest value of its key.
int32_t computeSimulatedDAQRedirectionLevelSupported();

/// The same, read once per process.
int32_t getSimulatedDAQRedirectionLevelSupported();

/// Whether the calling thread's last level read afresh ran out of memory in a registry read. Its result then says
/// nothing about the registry, and whoever keeps levels must not keep it.
bool lastLevelReadRanOutOfMemory();

/// The only simulated-device level that lets route work on simulated devices go to the coordinator.
inline constexpr int32_t kSimulatedDAQRedirectionAllowed = 1;

} // namespace nQBSKW230
