// The device GUID map, and the case-insensitive order of names that it shares with the route-ticket cache.

#include "source/zuna-interop/terminal-dictionary/binding/tZunaGuidMap.h"

#include "platform/text/unicode.h"
#include "platform/vos/status.h"
#include "source/common/text/caseFold.h"
#include "source/common/vocabulary.h"

#include <boost/uuid/name_generator_sha1.hpp>

#include <algorithm>

namespace nQBSKW230 {
namespace {

/// The namespace of the GUIDs derived from device names: ac7dcec1-55da-4a8a-8d77-c5a28e1ca098.
constexpr boost::uuids::uuid kDeviceNameNamespace{
    {0xac, 0x7d, 0xce, 0xc1, 0x55, 0xda, 0x4a, 0x8a, 0x8d, 0x77, 0xc5, 0xa2, 0x8e, 0x1c, 0xa0, 0x98}};

tUuidBytes guidOfName(const std::string& name)
{
    const boost::uuids::uuid uuid = boost::uuids::name_generator_sha1(kDeviceNameNamespace)(name.data(), name.size());
    tUuidBytes bytes;
    std::copy(uuid.begin(), uuid.end(), bytes.begin());
    return bytes;
}

/// Folds a UTF-8 text code point by code point, handing out one folded code point at a time.
class tFoldedText
{
public:
    explicit tFoldedText(std::string_view text) : position_(text.data()), end_(text.data() + text.size()) {}

    /// False once the text is used up.
    bool next(char32_t& codePoint)
    {
        if (index_ == count_) {
            if (position_ == end_)
                return false;
            count_ = caseFoldChar(nQBPLOV100::utf8NextCodePoint(position_, end_), folded_);
            index_ = 0;
        }
        codePoint = folded_[index_++];
        return true;
    }

private:
    const char* position_;
    const char* end_;
    char32_t folded_[kMaxFoldedUnits] = {};
    uint32_t count_ = 0;
    uint32_t index_ = 0;
};

} // namespace

int32_t compareNamesCaseInsensitive(std::string_view a, std::string_view b)
{
    if (a == b)
        return 0;
    tFoldedText foldedA(a);
    tFoldedText foldedB(b);
    for (;;) {
        char32_t codePointA = 0;
        char32_t codePointB = 0;
        const bool moreA = foldedA.next(codePointA);
        const bool moreB = foldedB.next(codePointB);
        if (!moreA || !moreB)
            return moreB ? -1 : moreA ? 1 : 0;
        if (codePointA != codePointB)
            return codePointA < codePointB ? -1 : 1;
    }
}

void tZunaGuidMap::getGuidForName(const std::string& name, tUuidBytes& out, tCStatus& status)
{
    if (isError(status.code))
        return;
    const tCriticalSectionLock lock(lock_);
    if (const auto found = nameToGuid_.find(name); found != nameToGuid_.end()) {
        out = found->second;
        return;
    }
    const tUuidBytes guid = guidOfName(name);
    const auto refused = [&](const char* container) {
        setCStatusWithErrorConstant(status, kStatusMemoryFull, statusLocationHere(container));
        return false;
    };
    const bool guidAdded = catchMemoryFull([&] { return guidToName_.emplace(guid, name).second; },
                                           [&] { return refused("stlCheckStatus(_guidToName)"); });
    const bool nameAdded =
        !isError(status.code) && catchMemoryFull([&] { return nameToGuid_.emplace(name, guid).second; },
                                                 [&] { return refused("stlCheckStatus(_nameToGuid)"); });
    if (isError(status.code)) {
        // Half an entry would give the name and the GUID different partners.
        if (guidAdded)
            guidToName_.erase(guid);
        if (nameAdded)
            nameToGuid_.erase(name);
        return;
    }
    out = guid;
}

void tZunaGuidMap::getNameForGuid(const tUuidBytes& guid, std::string& out, tCStatus& status)
{
    if (isError(status.code))
        return;
    const tCriticalSectionLock lock(lock_);
    const auto found = guidToName_.find(guid);
    if (found == guidToName_.end()) {
        setCStatusWithErrorConstant(status, kStatusDriverDeviceGUIDNotFound,
                                    statusLocationHere("nQBTEV100::kStatusDriverDeviceGUIDNotFound"));
        return;
    }
    catchMemoryFull([&] { out = found->second; },
                    [&] {
                        setCStatusWithErrorConstant(status, kStatusMemoryFull,
                                                    statusLocationHere("stlCheckStatus(deviceName)"));
                    });
}

} // namespace nQBSKW230
