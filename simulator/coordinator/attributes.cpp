// The simulated coordinator's route attributes, with the constraint and modifier sets that belong to them.

#include "simulator/coordinator/coordinator.h"

#include <string>

using namespace nQBSIM;
using namespace nQBSIM::nCoordinator;

namespace {

/// The attributes of a handle, or null: for 0 silently, for an unknown handle with kCoordinatorInvalidArgument.
tAttributes* findAttributes(tState& coordinator, qbzunaapi_tRouteAttributes handle, qbzunaapi_tStatus* status)
{
    // A failed RouteAttributes_new returns 0, so passing its result on to the setters adds no
    // second error. The pointer returned below leads into the map: the caller must hold the lock
    // while using it.
    if (handle == 0)
        return nullptr;
    const auto found = coordinator.attributes.find(handle);
    if (found != coordinator.attributes.end())
        return &found->second;
    report(status, kCoordinatorInvalidArgument);
    return nullptr;
}

/// The frame of the setters of route attributes: `set` gets the attributes and returns a status code.
template <class tSet>
void onAttributes(const char* name, qbzunaapi_tRouteAttributes handle, const std::string& detail,
                  qbzunaapi_tStatus* status, tSet&& set)
{
    // When enter refuses, because of an earlier error or a planned failure, the handle is not even
    // looked up and the attributes stay as they were.
    if (!enter(status, name, detail))
        return;
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    // The code from `set` goes to report even when it is 0. `set` runs under the lock, so it can
    // check and store in one step.
    if (tAttributes* attributes = findAttributes(coordinator, handle, status))
        report(status, set(*attributes));
}

/// The handle of one of the sets that belong to the attributes; 0 for attributes that are not known.
uint64_t setOf(const char* name, qbzunaapi_tRouteAttributes handle, uint64_t tAttributes::*set)
{
    // The getters have no status record, so a planned failure, like an unknown handle, can show
    // only as the handle 0.
    if (coordinatorCalls().note(name) != 0)
        return 0;
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    const auto found = coordinator.attributes.find(handle);
    // The member pointer chooses which of the five set handles is read, so one lookup serves all
    // the getters.
    return found == coordinator.attributes.end() ? 0 : found->second.*set;
}

/// Sets a named value in a constraint or modifier set of the given kind.
void setValue(const char* function, tSettingsKind kind, uint64_t handle, const char* name, std::string value,
              qbzunaapi_tStatus* status)
{
    // The call is logged before its arguments are checked, so refused calls appear in the log too;
    // shown() makes a null name printable.
    if (!enter(status, function, detailOf({shown(name), value})))
        return;
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    // 0 is what the getters return on failure, so a chain that starts with bad attributes passes
    // through here without an error.
    if (handle == 0)
        return;
    const auto found = coordinator.settings.find(handle);
    // Both kinds live in one map under one run of handles, so the kind must be compared: otherwise
    // a modifier set's handle would be accepted by a constraint setter. A set whose attributes
    // were destroyed is no longer found and is refused as well.
    if (found == coordinator.settings.end() || found->second.kind != kind || !name) {
        report(status, kCoordinatorInvalidArgument);
        return;
    }
    // Setting a name again replaces its value. Names are not compared with any list, so an
    // unfamiliar one is stored like the others.
    found->second.values[name] = std::move(value);
}

std::string textOf(bool value)
{
    return value ? "true" : "false";
}

} // namespace

extern "C" {

qbzunaapi_tRouteAttributes qbzunaapi_RouteAttributes_new(qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    if (!enter(status, "RouteAttributes_new"))
        return 0;
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    // Attributes and sets draw on the same counter. With nextHandle at 1, the attributes get 1,
    // the constraint sets 2, 3 and 4, the optional modifiers 5 and the required modifiers 6. The
    // counter starts at 1, which leaves 0 free to mean no handle.
    const qbzunaapi_tRouteAttributes handle = coordinator.nextHandle++;
    // The new entry starts with the defaults of tAttributes. The reference stays good while the
    // sets are added, since they go into another map.
    tAttributes& attributes = coordinator.attributes[handle];
    const auto addSet = [&](uint64_t& set, tSettingsKind kind) {
        set = coordinator.nextHandle++;
        // The set records the handle of its attributes, and the attributes record the set's:
        // destroy follows the latter to find what to erase.
        coordinator.settings[set] = {kind, handle, {}};
    };
    addSet(attributes.constraints, tSettingsKind::kConstraints);
    addSet(attributes.sourceConstraints, tSettingsKind::kConstraints);
    addSet(attributes.destinationConstraints, tSettingsKind::kConstraints);
    addSet(attributes.optionalModifiers, tSettingsKind::kModifiers);
    addSet(attributes.requiredModifiers, tSettingsKind::kModifiers);
    return handle;
}

void qbzunaapi_RouteAttributes_destroy(qbzunaapi_tRouteAttributes handle)
{
    const nQBVOS::tPeerScope peer;
    // There is no status record to report to, so a planned failure just leaves the attributes and
    // their sets in place.
    if (!enter(nullptr, "RouteAttributes_destroy", std::to_string(handle)))
        return;
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    const auto found = coordinator.attributes.find(handle);
    // 0, an unknown handle and one already destroyed all end here without effect.
    if (found == coordinator.attributes.end())
        return;
    const tAttributes& attributes = found->second;
    // The sets go first, because `attributes` refers into the entry that the last erase removes.
    // From then on, set handles that the caller still keeps are unknown to setValue.
    for (const uint64_t set : {attributes.constraints, attributes.sourceConstraints, attributes.destinationConstraints,
                               attributes.optionalModifiers, attributes.requiredModifiers})
        coordinator.settings.erase(set);
    coordinator.attributes.erase(found);
}

// This getter and the four below create nothing: they return the handle made with the attributes,
// the same one on each call, and it lasts until the attributes are destroyed.
qbzunaapi_tRouteConstraints qbzunaapi_RouteAttributes_getConstraints(qbzunaapi_tRouteAttributes handle)
{
    const nQBVOS::tPeerScope peer;
    return setOf("RouteAttributes_getConstraints", handle, &tAttributes::constraints);
}

qbzunaapi_tRouteConstraints qbzunaapi_RouteAttributes_getSourceConstraints(qbzunaapi_tRouteAttributes handle)
{
    const nQBVOS::tPeerScope peer;
    return setOf("RouteAttributes_getSourceConstraints", handle, &tAttributes::sourceConstraints);
}

qbzunaapi_tRouteConstraints qbzunaapi_RouteAttributes_getDestinationConstraints(qbzunaapi_tRouteAttributes handle)
{
    const nQBVOS::tPeerScope peer;
    return setOf("RouteAttributes_getDestinationConstraints", handle, &tAttributes::destinationConstraints);
}

// Optional and required modifiers are sets of the same kind, so the modifier setters accept either
// handle; only the handle tells them apart.
qbzunaapi_tRouteModifiers qbzunaapi_RouteAttributes_getOptionalModifiers(qbzunaapi_tRouteAttributes handle)
{
    const nQBVOS::tPeerScope peer;
    return setOf("RouteAttributes_getOptionalModifiers", handle, &tAttributes::optionalModifiers);
}

qbzunaapi_tRouteModifiers qbzunaapi_RouteAttributes_getRequiredModifiers(qbzunaapi_tRouteAttributes handle)
{
    const nQBVOS::tPeerScope peer;
    return setOf("RouteAttributes_getRequiredModifiers", handle, &tAttributes::requiredModifiers);
}

void qbzunaapi_RouteAttributes_setLifetime(qbzunaapi_tRouteAttributes handle, uint32_t lifetime,
                                           qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    onAttributes("RouteAttributes_setLifetime", handle, std::to_string(lifetime), status, [&](tAttributes& attributes) {
        // The value is unsigned, so this upper bound is the whole range check. A refused value
        // leaves the previous lifetime in place.
        if (lifetime > QBZUNAAPI_LIFETIME_IMMEDIATE)
            return kCoordinatorInvalidArgument;
        attributes.lifetime = lifetime;
        return 0;
    });
}

void qbzunaapi_RouteAttributes_setCalculationTargetState(qbzunaapi_tRouteAttributes handle, uint32_t targetState,
                                                         qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    onAttributes("RouteAttributes_setCalculationTargetState", handle, std::to_string(targetState), status,
                 [&](tAttributes& attributes) {
                     // Checked like the lifetime: anything up to the programmed state is stored,
                     // anything above it is refused and changes nothing.
                     if (targetState > QBZUNAAPI_TARGET_PROGRAMMED)
                         return kCoordinatorInvalidArgument;
                     attributes.targetState = targetState;
                     return 0;
                 });
}

void qbzunaapi_RouteAttributes_setForceMultiDeviceRoute(qbzunaapi_tRouteAttributes handle, bool force,
                                                        qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    onAttributes("RouteAttributes_setForceMultiDeviceRoute", handle, textOf(force), status,
                 [&](tAttributes& attributes) {
                     attributes.forceMultiDevice = force;
                     return 0;
                 });
}

void qbzunaapi_RouteAttributes_setOwnerName(qbzunaapi_tRouteAttributes handle, const char* ownerName,
                                            qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    // shown() is needed here because the detail is built before the null check below, and a
    // std::string must not be made from a null pointer.
    onAttributes("RouteAttributes_setOwnerName", handle, std::string(shown(ownerName)), status,
                 [&](tAttributes& attributes) {
                     if (!ownerName)
                         return kCoordinatorInvalidArgument;
                     // Copied into the attributes, so the caller's text need not outlive the call.
                     // An empty name is accepted; only null is refused.
                     attributes.owner = ownerName;
                     return 0;
                 });
}

void qbzunaapi_RouteConstraints_setBoolConstraint(qbzunaapi_tRouteConstraints constraints, const char* name, bool value,
                                                  qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    // The flag is stored as text, so setting true here and setting the string "true" leave the
    // same value in the set.
    setValue("RouteConstraints_setBoolConstraint", tSettingsKind::kConstraints, constraints, name, textOf(value),
             status);
}

void qbzunaapi_RouteConstraints_setStringConstraint(qbzunaapi_tRouteConstraints constraints, const char* name,
                                                    const char* value, qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    // setValue takes the value as a std::string, which cannot be made from null, so null is dealt
    // with first. Calling enter here still logs the call and honours a planned failure; since this
    // path returns, the call is noted only once. Unlike in setValue, the error is reported for
    // handle 0 too.
    if (!value) {
        if (enter(status, "RouteConstraints_setStringConstraint", detailOf({shown(name), shown(value)})))
            report(status, kCoordinatorInvalidArgument);
        return;
    }
    setValue("RouteConstraints_setStringConstraint", tSettingsKind::kConstraints, constraints, name, value, status);
}

void qbzunaapi_RouteModifiers_setBoolModifier(qbzunaapi_tRouteModifiers modifiers, const char* name, bool value,
                                              qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    setValue("RouteModifiers_setBoolModifier", tSettingsKind::kModifiers, modifiers, name, textOf(value), status);
}

void qbzunaapi_RouteModifiers_setStringModifier(qbzunaapi_tRouteModifiers modifiers, const char* name,
                                                const char* value, qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    // The same early path as for string constraints: it touches no state of the coordinator and so
    // takes no lock.
    if (!value) {
        if (enter(status, "RouteModifiers_setStringModifier", detailOf({shown(name), shown(value)})))
            report(status, kCoordinatorInvalidArgument);
        return;
    }
    setValue("RouteModifiers_setStringModifier", tSettingsKind::kModifiers, modifiers, name, value, status);
}

} // extern "C"
