// The state of every vertex of one device's graph for the 2.1 interface: free, closed or driven by another vertex, the
// option chosen for it and how many settings drive it. It starts from the topography and can take in a reservation
// snapshot of the device. Nothing here takes a status: a failed allocation leaves the state without its arrays, and the
// operations then give their neutral result. A state serves one thread at a time; its const operations may be shared
// by threads while nobody changes it.

#pragma once

#include "qbskw/export.h"
#include "qbskw/topographyInformation.h"

#include <cstdint>
#include <vector>

namespace nQBSKW210 {

/// `connectionValue` of a vertex that any neighbour may enter.
inline constexpr int32_t kVertexFree = -1;
/// `connectionValue` of a vertex that a search with entry limits never enters. Values of 0 or more name the vertex
/// that drives it.
inline constexpr int32_t kVertexClosed = -2;
/// `chosenOption` of a vertex that no setting drives.
inline constexpr int32_t kNoOption = -1;

#pragma pack(push, 4)

class QBSKW_API tGraphState
{
public:
    /// Copies the record's fields (its tables stay the record's, which must outlive the state) and starts every vertex
    /// free when its topography says so, else closed.
    tGraphState(const tTopographyInformation& information, uint32_t mask);
    /// A copy of every array; an array that either state lacks is null in the copy.
    tGraphState(const tGraphState& other);
    tGraphState& operator=(const tGraphState&) = delete;
    ~tGraphState();

    /// Takes in the option each setting has chosen: one entry per setting record, below 0 for none. Returns 1 when the
    /// whole snapshot was applied. A snapshot of the wrong length, or one naming an option or a vertex that does not
    /// exist, returns 0 and changes nothing, and so does a state without its arrays; one that drives a vertex that
    /// another value already drives returns 0 and stops there, keeping what it applied before and the option of the
    /// setting that conflicted.
    uint32_t integrateSnapshot(const std::vector<int32_t>& snapshot);

    /// The vertex of a terminal name (letter case aside), or -1 when the name is null, absent or not on this device
    /// variant.
    int findTerminal(const char* name) const;

    /// The index of the first terminal group of that name (letter case aside), or -1.
    int findTerminalGroup(const char* name) const;

    /// The component of a setting record and the setting's place among the component's settings. A setting that does
    /// not exist leaves both as they were.
    void getComponentIdentifier(uint32_t setting, uint32_t& component, uint32_t& indexInComponent) const;

    const tTopographyInformation& information() const { return information_; }
    uint32_t mask() const { return mask_; }
    uint32_t vertexCount() const { return information_.vertexCount; }

    /// The per-vertex arrays, `vertexCount` entries each; all null when their allocation failed.
    const int32_t* connectionValues() const { return values_; }
    const int32_t* chosenOptions() const { return chosenOptions_; }
    const uint32_t* driveCounts() const { return driveCounts_; }
    /// 1 for a vertex that starts free, else 0; null when its allocation failed.
    const uint32_t* initialFree() const { return initialFree_; }

private:
    bool hasArrays() const { return values_ != nullptr; }
    void allocate();

    // The three per-vertex arrays are one block that `values_` owns.
    int32_t* values_ = nullptr;
    int32_t* chosenOptions_ = nullptr;
    uint32_t* driveCounts_ = nullptr;
    uint32_t mask_;
    tTopographyInformation information_;
    uint32_t* initialFree_ = nullptr;
};

#pragma pack(pop)

/// The bit of the terminal set of that name (letter case aside) in the terminal-set masks, or -1.
QBSKW_API int32_t findTerminalSetBitPosition(const tTopographyInformation& information, const char* name);

} // namespace nQBSKW210
