// The exported route specifier: each operation forwards to the implementation, which holds the whole state.

#include "qbskw/routeSpecifier.h"
#include "source/routeExperts/specifierShell.h"
#include "source/routeExperts/tRouteSpecifierImplementation.h"

namespace nQBSKW220 {

tRouteSpecifier::tRouteSpecifier() : implementation_(nullptr) {}

tRouteSpecifier::tRouteSpecifier(tStatus2& status)
    : implementation_(guarded(status, [] { return new tRouteSpecifierImplementation; }))
{}

tRouteSpecifier::tRouteSpecifier(iPrimitiveSettingsManager& manager, tStatus2& status) : implementation_(nullptr)
{
    initialize(manager, status);
}

tRouteSpecifier::~tRouteSpecifier()
{
    delete implementation_;
}

void tRouteSpecifier::initialize(iPrimitiveSettingsManager& manager, tStatus2& status)
{
    initializeImplementation(implementation_, manager, status);
}

void tRouteSpecifier::setDefaultDevice(const std::u16string& device, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setDefaultDevice(device, status);
}

void tRouteSpecifier::setDefaultDevice(const tGUID& device, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setDefaultDevice(device, status);
}

void tRouteSpecifier::setSource(const std::string& terminal, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setSource(terminal, status);
}

void tRouteSpecifier::setSource(const std::u16string& terminal, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setSource(terminal, status);
}

void tRouteSpecifier::setSource(const tGUID& device, const std::string& terminal, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setSource(device, terminal, status);
}

void tRouteSpecifier::setDestination(const std::string& terminal, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setDestination(terminal, status);
}

void tRouteSpecifier::setDestination(const std::u16string& terminal, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setDestination(terminal, status);
}

void tRouteSpecifier::setDestination(const tGUID& device, const std::string& terminal, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setDestination(device, terminal, status);
}

void tRouteSpecifier::setDestinations(const std::vector<std::string>& terminals, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setDestinations(terminals, status);
}

void tRouteSpecifier::setDestinations(const std::vector<std::u16string>& terminals, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setDestinations(terminals, status);
}

void tRouteSpecifier::setDestinations(const std::vector<tGUID>& devices, const std::vector<std::string>& terminals,
                                      tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setDestinations(devices, terminals, status);
}

void tRouteSpecifier::setSignalModifiers(uint32_t modifiers, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setSignalModifiers(modifiers, status);
}

void tRouteSpecifier::setPreferredTriggerGroupName(const std::string& group, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setPreferredTriggerGroupName(group, status);
}

void tRouteSpecifier::setPassthroughTerminalGroupName(const std::string& group, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setPassthroughTerminalGroupName(group, status);
}

void tRouteSpecifier::bounceOffPreferredTriggerGroup(uint32_t bounce, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->bounceOffPreferredTriggerGroup(bounce, status);
}

void tRouteSpecifier::attachAttributeToSource(int32_t attributeID, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->attachAttributeToSource(attributeID, status);
}

void tRouteSpecifier::attachAttributeToDestination(int32_t attributeID, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->attachAttributeToDestination(attributeID, status);
}

void tRouteSpecifier::attachAttributeToPolarity(int32_t attributeID, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->attachAttributeToPolarity(attributeID, status);
}

void tRouteSpecifier::detachAttributeFromSource(tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->detachAttributeFromSource(status);
}

void tRouteSpecifier::detachAttributeFromDestination(tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->detachAttributeFromDestination(status);
}

void tRouteSpecifier::detachAttributeFromPolarity(tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->detachAttributeFromPolarity(status);
}

void tRouteSpecifier::setErrorOnIdenticalTerminals(uint32_t refuse, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setErrorOnIdenticalTerminals(refuse, status);
}

void tRouteSpecifier::setCompileEnabled(uint32_t enabled, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setCompileEnabled(enabled, status);
}

uint32_t tRouteSpecifier::getChangedSinceLastCompile(tStatus2& status) const
{
    const auto* implementation = present(implementation_, status);
    return implementation ? implementation->getChangedSinceLastCompile(status) : 0;
}

void tRouteSpecifier::compile(tStatus2& status)
{
    if (auto* implementation = present(implementation_, status))
        implementation->compile(status);
}

void tRouteSpecifier::release(tStatus2& status)
{
    if (auto* implementation = present(implementation_, status))
        implementation->release(status);
}

uint32_t tRouteSpecifier::expectsControlOperations(tStatus2& status) const
{
    const auto* implementation = present(implementation_, status);
    return implementation ? implementation->expectsControlOperations(status) : 0;
}

uint32_t tRouteSpecifier::expectsCommitControlOperation(tStatus2& status) const
{
    const auto* implementation = present(implementation_, status);
    return implementation ? implementation->expectsCommitControlOperation(status) : 0;
}

uint32_t tRouteSpecifier::expectsUncommitControlOperation(tStatus2&) const
{
    return 0;
}

nQBTEV100::tControlOperation tRouteSpecifier::getCommitControlOperation(tStatus2& status) const
{
    const auto* implementation = needed(implementation_, status);
    return implementation ? implementation->getCommitControlOperation(status) : nQBTEV100::tControlOperation();
}

nQBTEV100::tControlOperation tRouteSpecifier::getUncommitControlOperation(tStatus2& status) const
{
    const auto* implementation = needed(implementation_, status);
    return implementation ? implementation->getUncommitControlOperation(status) : nQBTEV100::tControlOperation();
}

} // namespace nQBSKW220
