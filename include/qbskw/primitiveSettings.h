// The primitive settings of route requests: what a specifier hands to the caller's primitive-settings manager and
// what the named supervisor reads back. There is one class per kind of request, each registered with the object
// library under its class name: a route (one source, one or more destinations), a terminal operation (one or more
// terminals and what to do with them) and a wired-OR (sources and destinations driven together).
//
// The external form of each class is a format shared with supervisors that are built apart from this library and read
// it from the bytes alone; docs/serialised-settings.md gives it item by item. Every form starts with the base part of
// nQBTEV100::tPrimitiveSettings and embeds the 2.1 device-topography set, always written empty. A reader accepts data
// written before its optional tail was added: a tail that is missing, or cut short, gives its defaults and a clean
// status; data that ends anywhere else gives kStatusEndOfData, and leaves the settings as they were.
//
// The classes hide their state. Construction allocates and throws std::bad_alloc when memory runs out; every other
// operation takes a status and reports kStatusMemoryFull instead. A setter that adds a device to the device-topography
// set fails as `t210DeviceTopographies::addDevice` does. An object serves one thread at a time.

#pragma once

#include "platform/object/objectStreams.h"
#include "platform/object/tGUID.h"
#include "platform/runtime/tPrimitiveSettings.h"
#include "platform/status/tStatus2.h"
#include "qbskw/deviceTopographies.h"
#include "qbskw/export.h"
#include "qbskw/terminalIdentifier.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nQBSKW220 {

/// Where a request's attribute is placed (`attributeMode` of the route and wired-OR settings).
inline constexpr uint32_t kAttributeModeUnset = 0; ///< the initial wired-OR mode
inline constexpr uint32_t kAttributeModeNone = 1;  ///< the initial route mode
/// Set by the library's immediate connections; such a route is never handed to the routing coordinator.
inline constexpr uint32_t kAttributeModeImmediate = 2;
inline constexpr uint32_t kAttributeModeDestination = 4;
inline constexpr uint32_t kAttributeModeDestinationAndPolarity = 5;
inline constexpr uint32_t kAttributeModeSource = 6;
inline constexpr uint32_t kAttributeModeSourceAndPolarity = 7;
/// A polarity attribute alone. Only the route settings know this mode.
inline constexpr uint32_t kAttributeModePolarityOnly = 8;

/// An attribute ID that names no attribute.
inline constexpr int32_t kNoAttribute = -1;

/// The preferred trigger group of a route that prefers none.
inline constexpr std::string_view kAnyTriggerGroup = "Triggerx";

/// The settings of one route primitive: a source terminal, its destinations, signal modifiers, trigger-group
/// preferences and at most one attribute. A terminal is a device and a terminal identifier in that device's
/// topography; a terminal of a device that only the routing coordinator knows carries coordinator flag 1 and its UTF-8
/// full name (its URI). The four destination lists always have the same length.
class QBSKW_API tRoutePrimitiveSettings
    : public nQBLYX100::tDerives<tRoutePrimitiveSettings, nQBTEV100::tPrimitiveSettings>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBSKW220::tRoutePrimitiveSettings"};

    /// The bits of the packed word that carry other fields; `signalModifiers` must leave them clear.
    static constexpr uint32_t kReservedModifierBits = 0x0700FF00;

    /// No source, no destinations, attribute mode 1, no preferred trigger group ("Triggerx").
    tRoutePrimitiveSettings();
    tRoutePrimitiveSettings(const tRoutePrimitiveSettings&) = delete;
    tRoutePrimitiveSettings& operator=(const tRoutePrimitiveSettings&) = delete;
    ~tRoutePrimitiveSettings() override;

    /// The creator registered with the class: a new object as its tObject part; null when the code holds an error.
    static nQBLYX100::tObject* create(int32_t& status);

    /// Takes the other settings' value, base part included. Allocation failures of this object, and of the other
    /// one's construction and assignments, reach `status`.
    void assign(const tRoutePrimitiveSettings& other, nQBHASK100::tStatus2& status);

    /// A new instance of the registered class with this value; null with kStatusWrongClass when the class registered
    /// under this name makes something else.
    nQBLYX100::tObject* clone(int32_t& status) const override;

    /// Signal modifiers that touch kReservedModifierBits, or an attribute mode too large for its bits of the packed
    /// word, give kStatusInvalidArgument, and nothing is written.
    void writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const override;
    void readExternal(nQBLYX100::iObjectReader& reader, int32_t& status) override;

    /// The source. With `local` non-zero and `coordinatorFlag` 0 its device joins the device-topography set.
    void setSource(const nQBLYX100::tGUID& device, const nQBSKW230::tTerminalIdentifier& terminal, std::string_view uri,
                   uint32_t coordinatorFlag, nQBHASK100::tStatus2& status, uint32_t local);

    /// Makes this the only destination, under the same rule for the device-topography set.
    void setDestination(const nQBLYX100::tGUID& device, const nQBSKW230::tTerminalIdentifier& terminal,
                        std::string_view uri, uint32_t coordinatorFlag, nQBHASK100::tStatus2& status, uint32_t local);

    /// Replaces the destinations, entry i of each list making destination i. Lists of different lengths give
    /// kStatusInvalidArgument and change nothing.
    void setDestinations(const std::vector<nQBLYX100::tGUID>& devices,
                         const std::vector<nQBSKW230::tTerminalIdentifier>& terminals,
                         const std::vector<std::string>& uris, const std::vector<uint32_t>& coordinatorFlags,
                         nQBHASK100::tStatus2& status, uint32_t local);

    /// The URI of destination `index`, kept so that it need not be built again; an index from destinationCount() on
    /// gives kStatusInvalidArgument.
    void setDestinationURI(uint32_t index, std::string_view uri, nQBHASK100::tStatus2& status);
    /// Kept unchecked; writeExternal refuses values that touch kReservedModifierBits.
    void setSignalModifiers(uint32_t modifiers, nQBHASK100::tStatus2& status);
    /// The placement and both IDs at once; the mode is kept unchecked.
    void setAttributes(uint32_t attributeMode, int32_t attributeID, int32_t polarityAttributeID,
                       nQBHASK100::tStatus2& status);
    /// Also sets hasPreferredTriggerGroup: 0 for exactly "Triggerx", else 1.
    void setPreferredTriggerGroupName(std::string_view name, nQBHASK100::tStatus2& status);
    void setPassthroughTerminalGroupName(std::string_view name, nQBHASK100::tStatus2& status);
    void setBounceOffPreferredTriggerGroup(uint32_t value, nQBHASK100::tStatus2& status);
    void setDescriptive(int32_t id, std::u16string_view name, nQBHASK100::tStatus2& status);

    const nQBLYX100::tGUID& sourceDevice() const;
    nQBSKW230::tTerminalIdentifier sourceTerminal() const;
    const std::string& sourceURI() const;
    uint32_t sourceCoordinatorFlag() const;

    uint32_t destinationCount() const;
    /// Destination `index`, which must be below destinationCount().
    const nQBLYX100::tGUID& destinationDevice(uint32_t index) const;
    nQBSKW230::tTerminalIdentifier destinationTerminal(uint32_t index) const;
    const std::string& destinationURI(uint32_t index) const;
    uint32_t destinationCoordinatorFlag(uint32_t index) const;

    /// 0 plain, 2 inverted; other values pass to the supervisor as they are.
    uint32_t signalModifiers() const;
    uint32_t attributeMode() const;
    uint32_t hasPreferredTriggerGroup() const;
    /// Whether every destination was on the source device when the settings were last written or read.
    uint32_t destinationsOnSourceDevice() const;
    uint32_t bounceOffPreferredTriggerGroup() const;
    const std::string& preferredTriggerGroupName() const;
    const std::string& passthroughTerminalGroupName() const;
    int32_t attributeID() const;
    int32_t polarityAttributeID() const;
    int32_t descriptiveID() const;
    const std::u16string& descriptiveName() const;
    const nQBSKW230::t210DeviceTopographies& deviceTopographies() const;
    /// The allocation failures of construction and assignment.
    const nQBHASK100::tStatus2& constructionStatus() const;

    /// The fields themselves, for the library's own code, which sees their type. Every setter above does nothing when
    /// the status holds an error.
    struct tFields;
    tFields& fields() { return *fields_; }
    const tFields& fields() const { return *fields_; }

private:
    std::unique_ptr<tFields> fields_;
};

} // namespace nQBSKW220

namespace nQBSKW230 {

/// What a terminal operation does with its terminals; stored and sent unchecked. The values that supervisors know
/// are 0 to 3; kNoTerminalOperationFlavor (-1) means that none was chosen.
enum tTerminalOperationFlavor : int32_t
{
    kNoTerminalOperationFlavor = -1,
};

/// The settings of one terminal-operation primitive: its terminals, what to do with them and whether a failed
/// reservation is an error. Terminal i is a device and a local terminal name on it, or, on a device that only the
/// routing coordinator knows, coordinator flag 1 and its UTF-8 URI. The four lists always have the same length.
class QBSKW_API tTerminalOperationPrimitiveSettings
    : public nQBLYX100::tDerives<tTerminalOperationPrimitiveSettings, nQBTEV100::tPrimitiveSettings>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBSKW230::tTerminalOperationPrimitiveSettings"};

    /// No terminals, no flavour chosen, a failed reservation is an error.
    tTerminalOperationPrimitiveSettings();
    tTerminalOperationPrimitiveSettings(const tTerminalOperationPrimitiveSettings&) = delete;
    tTerminalOperationPrimitiveSettings& operator=(const tTerminalOperationPrimitiveSettings&) = delete;
    ~tTerminalOperationPrimitiveSettings() override;

    static nQBLYX100::tObject* create(int32_t& status);
    void assign(const tTerminalOperationPrimitiveSettings& other, nQBHASK100::tStatus2& status);
    nQBLYX100::tObject* clone(int32_t& status) const override;
    void writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const override;
    void readExternal(nQBLYX100::iObjectReader& reader, int32_t& status) override;

    /// Makes this the only terminal, with an empty URI and flag 0 until setSingleTerminalURI. With
    /// `addToDeviceTopographies` non-zero the device joins the device-topography set.
    void setSingleTerminal(const nQBLYX100::tGUID& device, std::string_view name, nQBHASK100::tStatus2& status,
                           uint32_t addToDeviceTopographies);
    /// The URI and coordinator flag of the only terminal; with no terminal, nothing changes.
    void setSingleTerminalURI(std::string_view uri, uint32_t coordinatorFlag, nQBHASK100::tStatus2& status);
    /// Replaces the devices and names, every terminal with an empty URI and flag 0 until setTerminalURIs. Lists of
    /// different lengths give kStatusInvalidArgument and change nothing.
    void setTerminalLists(const std::vector<nQBLYX100::tGUID>& devices, const std::vector<std::string>& names,
                          nQBHASK100::tStatus2& status);
    /// Replaces the URIs and flags, which must be as long as the terminal list (else kStatusInvalidArgument).
    void setTerminalURIs(const std::vector<std::string>& uris, const std::vector<uint32_t>& coordinatorFlags,
                         nQBHASK100::tStatus2& status);
    void setWhatToDo(tTerminalOperationFlavor flavor, nQBHASK100::tStatus2& status);
    void setErrorOnReservationFailure(uint32_t value, nQBHASK100::tStatus2& status);
    void setDescriptive(int32_t id, std::u16string_view name, nQBHASK100::tStatus2& status);

    tTerminalOperationFlavor whatToDo() const;
    uint32_t terminalCount() const;
    /// Terminal `index`, which must be below terminalCount().
    const nQBLYX100::tGUID& device(uint32_t index) const;
    const std::string& terminalName(uint32_t index) const;
    const std::string& terminalURI(uint32_t index) const;
    uint32_t coordinatorFlag(uint32_t index) const;
    uint32_t errorOnReservationFailure() const;
    int32_t descriptiveID() const;
    const std::u16string& descriptiveName() const;
    const t210DeviceTopographies& deviceTopographies() const;
    const nQBHASK100::tStatus2& constructionStatus() const;

    struct tFields;
    tFields& fields() { return *fields_; }
    const tFields& fields() const { return *fields_; }

private:
    std::unique_ptr<tFields> fields_;
};

} // namespace nQBSKW230

namespace nQBSKW210 {

/// How the sources of a wired-OR drive its destinations; stored and sent unchecked. 0 is the initial value.
enum tWiredOrMode : uint32_t
{
    kDefaultWiredOrMode = 0,
};

} // namespace nQBSKW210

namespace nQBSKW220 {

/// The group that the library's wired-ORs belong to.
inline constexpr std::string_view kWiredOrGroupName = "SKWWiredOrRoutes";

/// A source or destination of a wired-OR: a local terminal name on a device and the caller's kind, kept unchanged.
struct tWiredOrMember
{
    nQBLYX100::tGUID device;
    std::string localName;
    uint32_t memberKind = 0;

    friend bool operator==(const tWiredOrMember&, const tWiredOrMember&) = default;
};

/// The settings of one wired-OR primitive: its sources and destinations in the order added, the wired-OR mode, the
/// attribute placement and the group name.
///
/// Attribute IDs travel only in modes 4 to 7 (kAttributeModeDestination to kAttributeModeSourceAndPolarity). A
/// polarity attribute attached alone, with no source or destination attribute, gives the wired-OR mode 1
/// (kAttributeModeNone): neither its ID nor any other attribute ID is written, so the supervisor never sees it.
class QBSKW_API tWiredOrPrimitiveSettings
    : public nQBLYX100::tDerives<tWiredOrPrimitiveSettings, nQBTEV100::tPrimitiveSettings>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBSKW220::tWiredOrPrimitiveSettings"};

    /// No members, mode 0, attribute mode 0, group "SKWWiredOrRoutes".
    tWiredOrPrimitiveSettings();
    tWiredOrPrimitiveSettings(const tWiredOrPrimitiveSettings&) = delete;
    tWiredOrPrimitiveSettings& operator=(const tWiredOrPrimitiveSettings&) = delete;
    ~tWiredOrPrimitiveSettings() override;

    static nQBLYX100::tObject* create(int32_t& status);
    void assign(const tWiredOrPrimitiveSettings& other, nQBHASK100::tStatus2& status);
    nQBLYX100::tObject* clone(int32_t& status) const override;
    void writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const override;
    void readExternal(nQBLYX100::iObjectReader& reader, int32_t& status) override;

    void addSource(const tWiredOrMember& member, nQBHASK100::tStatus2& status);
    void addDestination(const tWiredOrMember& member, nQBHASK100::tStatus2& status);
    void clearSources(nQBHASK100::tStatus2& status);
    void clearDestinations(nQBHASK100::tStatus2& status);
    void setWiredOrMode(nQBSKW210::tWiredOrMode mode, nQBHASK100::tStatus2& status);
    /// The placement and both IDs at once; the mode is kept unchecked.
    void setAttributes(uint32_t attributeMode, int32_t attributeID, int32_t polarityAttributeID,
                       nQBHASK100::tStatus2& status);
    void setDescriptive(int32_t id, std::u16string_view name, nQBHASK100::tStatus2& status);

    const std::vector<tWiredOrMember>& sources() const;
    const std::vector<tWiredOrMember>& destinations() const;
    const std::string& groupName() const;
    nQBSKW210::tWiredOrMode wiredOrMode() const;
    uint32_t attributeMode() const;
    int32_t attributeID() const;
    int32_t polarityAttributeID() const;
    int32_t descriptiveID() const;
    const std::u16string& descriptiveName() const;
    const nQBSKW230::t210DeviceTopographies& deviceTopographies() const;
    const nQBHASK100::tStatus2& constructionStatus() const;

    struct tFields;
    tFields& fields() { return *fields_; }
    const tFields& fields() const { return *fields_; }

private:
    std::unique_ptr<tFields> fields_;
};

} // namespace nQBSKW220
