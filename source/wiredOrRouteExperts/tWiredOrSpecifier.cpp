// The exported wired-OR specifier: each operation forwards to the implementation, which holds the whole state.

#include "qbskw/wiredOrSpecifier.h"
#include "source/routeExperts/specifierShell.h"
#include "source/wiredOrRouteExperts/tWiredOrSpecifierImplementation.h"

namespace nQBSKW220 {

// Leaves the specifier without an implementation. Until initialize has supplied one, the setters,
// compile and the two getters of control operations get null from needed and do nothing further,
// while release and the expects queries handle the null themselves.
tWiredOrSpecifier::tWiredOrSpecifier() : implementation_(nullptr) {}

// The status is not touched: nothing is bound here, so nothing can fail.
tWiredOrSpecifier::tWiredOrSpecifier(tStatus2&) : implementation_(nullptr) {}

// The pointer is set to null before initialize runs, so that the destructor finds either null or a
// real object even when binding fails.
tWiredOrSpecifier::tWiredOrSpecifier(iPrimitiveSettingsManager& manager, tStatus2& status) : implementation_(nullptr)
{
    initialize(manager, status);
}

tWiredOrSpecifier::~tWiredOrSpecifier()
{
    // Deleting the implementation also uncommits the request, through its destructor, so a caller
    // need not call release first. Deleting null does nothing.
    delete implementation_;
    implementation_ = nullptr;
}

void tWiredOrSpecifier::initialize(iPrimitiveSettingsManager& manager, tStatus2& status)
{
    // The pointer member is handed over along with the manager, as this is the step that gives the
    // specifier its implementation.
    initializeImplementation(implementation_, manager, status);
}

void tWiredOrSpecifier::setDefaultDevice(const std::u16string& device, tStatus2& status)
{
    // The pattern of nearly all operations below: needed yields the implementation or null, and
    // status is passed on so that the implementation's own checks decide the rest.
    if (auto* implementation = needed(implementation_, status))
        implementation->setDefaultDevice(device, status);
}

void tWiredOrSpecifier::setDefaultDevice(const tGUID& device, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setDefaultDevice(device, status);
}

// The terminal is a name still to be resolved, possibly with the help of the default device, so
// setDefaultDevice has to come before this call to have an effect on it.
void tWiredOrSpecifier::addSource(const std::u16string& terminal, uint32_t memberKind, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->addSource(terminal, memberKind, status);
}

// Device and local name are given apart here, so nothing is resolved and the default device plays
// no part.
void tWiredOrSpecifier::addSource(const tGUID& device, const std::string& terminal, uint32_t memberKind,
                                  tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->addSource(device, terminal, memberKind, status);
}

void tWiredOrSpecifier::clearSources(tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->clearSources(status);
}

void tWiredOrSpecifier::addDestination(const std::u16string& terminal, uint32_t memberKind, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->addDestination(terminal, memberKind, status);
}

void tWiredOrSpecifier::addDestination(const tGUID& device, const std::string& terminal, uint32_t memberKind,
                                       tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->addDestination(device, terminal, memberKind, status);
}

void tWiredOrSpecifier::clearDestinations(tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->clearDestinations(status);
}

void tWiredOrSpecifier::setWiredOrMode(nQBSKW210::tWiredOrMode mode, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setWiredOrMode(mode, status);
}

void tWiredOrSpecifier::attachAttributeToPolarity(int32_t attributeID, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->attachAttributeToPolarity(attributeID, status);
}

void tWiredOrSpecifier::detachAttributeFromPolarity(tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->detachAttributeFromPolarity(status);
}

void tWiredOrSpecifier::attachAttributeToSource(int32_t attributeID, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->attachAttributeToSource(attributeID, status);
}

void tWiredOrSpecifier::detachAttributeFromSource(tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->detachAttributeFromSource(status);
}

void tWiredOrSpecifier::attachAttributeToDestination(int32_t attributeID, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->attachAttributeToDestination(attributeID, status);
}

void tWiredOrSpecifier::detachAttributeFromDestination(tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->detachAttributeFromDestination(status);
}

void tWiredOrSpecifier::compile(tStatus2& status)
{
    // Members and modes set so far reach the manager only through this call; the setters merely
    // change the request held.
    if (auto* implementation = needed(implementation_, status))
        implementation->compile(status);
}

void tWiredOrSpecifier::release(tStatus2& status)
{
    // Nothing is committed without an implementation: there is nothing to release.
    if (implementation_ && !status.isError())
        implementation_->release(status);
}

// Only the commit operation can be expected, as the uncommit query answers 0, so this is the same
// answer.
uint32_t tWiredOrSpecifier::expectsControlOperations(tStatus2& status) const
{
    return expectsCommitControlOperation(status);
}

uint32_t tWiredOrSpecifier::expectsCommitControlOperation(tStatus2& status) const
{
    // Without an implementation the answer is a plain 0 and no error, unlike the getters below,
    // which go through needed.
    return implementation_ ? implementation_->expectsCommitControlOperation(status) : 0;
}

uint32_t tWiredOrSpecifier::expectsUncommitControlOperation(tStatus2&) const
{
    return 0;
}

nQBTEV100::tControlOperation tWiredOrSpecifier::getCommitControlOperation(tStatus2& status) const
{
    // On null a default-constructed operation is returned, so the caller must look at status
    // before using the result.
    auto* implementation = needed(implementation_, status);
    return implementation ? implementation->getCommitControlOperation(status) : nQBTEV100::tControlOperation();
}

nQBTEV100::tControlOperation tWiredOrSpecifier::getUncommitControlOperation(tStatus2& status) const
{
    auto* implementation = needed(implementation_, status);
    return implementation ? implementation->getUncommitControlOperation(status) : nQBTEV100::tControlOperation();
}

} // namespace nQBSKW220
