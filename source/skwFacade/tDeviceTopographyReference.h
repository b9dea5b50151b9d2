// Keeps one device's topography in the process's topography cache for as long as an object works with that device:
// a terminal map, the terminal utilities and the route specifiers each hold one. Whoever holds a reference may rely on
// the device's cached topography and attributes staying in the cache until the reference is released or moved to
// another device.

#pragma once

#include "source/common/vocabulary.h"

namespace nQBSKW230 {

/// Holds at most one of the cache's reference counts, and knows whether it holds it. It is not locked: its owner uses
/// it from one thread at a time, and the cache serialises the counting. It can be moved, never copied, so that a count
/// is given back exactly once.
class tDeviceTopographyReference
{
public:
    tDeviceTopographyReference() = default;
    tDeviceTopographyReference(const tDeviceTopographyReference&) = delete;
    tDeviceTopographyReference& operator=(const tDeviceTopographyReference&) = delete;

    /// Takes over the other's device and count; the other is left empty.
    tDeviceTopographyReference(tDeviceTopographyReference&& other) noexcept;

    /// Gives back the count held, dropping any failure, then takes over the other's.
    tDeviceTopographyReference& operator=(tDeviceTopographyReference&& other) noexcept;

    /// Gives back the count held, dropping any failure.
    ~tDeviceTopographyReference();

    /// Points the reference at a device and holds it. The null GUID, or an error in `status`, changes nothing. A
    /// different device gives the old one's count back first; when the new one cannot be acquired, the reference
    /// holds nothing and names the new device, and the next call for it tries again.
    void setDevice(const tGUID& device, tStatus2& status);

    /// Gives the count back, whatever `status` holds (a status of its own goes to the cache, and is merged into
    /// `status` afterwards). The device is kept.
    void release(tStatus2& status);

    const tGUID& device() const { return device_; }
    bool isRegistered() const { return registered_ != 0; }

private:
    tGUID device_;
    /// 1 exactly while this object holds one count of `device_`, which an acquire returned.
    uint32_t registered_ = 0;
};

} // namespace nQBSKW230
