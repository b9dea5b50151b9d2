// Refining and describing the failures of route terminals.

#include "source/common/tRouteErrorDescriber.h"

#include "platform/status/descriptions.h"
#include "platform/text/unicode.h"
#include "platform/vos/text.h"
#include "qbskw/primitiveSettings.h"

#include <array>

namespace nQBSKW230 {
namespace {

// Names are compared without regard to case. Numbered lines add a suffix to a base name, as in
// "PXI_Star3", so the base name serves both as an exact match and as a prefix.
constexpr std::string_view kStar = "PXI_Star";
constexpr std::string_view kClock10In = "PXI_Clk10_In";
constexpr std::array<std::string_view, 3> kDStars = {"PXIe_DStarA", "PXIe_DStarB", "PXIe_DStarC"};

bool equalsNoCase(std::string_view name, std::string_view backplaneName)
{
    return vosStriCmp(name, backplaneName) == 0;
}

/// Whether the name begins with the back-plane name, ignoring case; the name itself may be just that.
bool beginsNoCase(std::string_view name, std::string_view backplaneName)
{
    // The size test keeps a shorter name such as "PXI_St" from being compared at all.
    return name.size() >= backplaneName.size() && equalsNoCase(name.substr(0, backplaneName.size()), backplaneName);
}

// The caller picks the comparison: equalsNoCase accepts only the bare names, while beginsNoCase
// also accepts numbered ones such as "PXIe_DStarA1".
bool isDStar(std::string_view name, bool (*matches)(std::string_view, std::string_view))
{
    for (std::string_view dstar : kDStars) {
        if (matches(name, dstar))
            return true;
    }
    return false;
}

bool isBackplaneName(std::string_view name)
{
    // The clock input has no numbered form here, so "PXI_Clk10_In2" is not a back-plane name,
    // whereas "PXI_Star3" is.
    return equalsNoCase(name, kClock10In) || beginsNoCase(name, kStar) || isDStar(name, beginsNoCase);
}

/// The names of the terminals are left out for these when only a polarity attribute is involved.
bool concernsPolarityAlone(int32_t code)
{
    return code == kStatusInversionNotSupported || code == kStatusPolarityFailureA || code == kStatusPolarityFailureB ||
           code == kStatusPolarityFailureC;
}

// Which report items a description gets. The flags default to false, so itemsFor names only those
// it wants.
struct tDescribedItems
{
    bool attribute = false;
    bool polarity = false;
    bool source = false;
    bool destination = false;
};

tDescribedItems itemsFor(uint32_t attributeMode, int32_t code)
{
    switch (attributeMode) {
    case nQBSKW220::kAttributeModeDestination:
        return {.attribute = true, .destination = true};
    case nQBSKW220::kAttributeModeDestinationAndPolarity:
        return {.attribute = true, .polarity = true, .destination = true};
    case nQBSKW220::kAttributeModeSource:
        return {.attribute = true, .source = true};
    case nQBSKW220::kAttributeModeSourceAndPolarity:
        return {.attribute = true, .polarity = true, .source = true};
    // With only a polarity attribute involved, both terminals are named unless the code is one of
    // the four polarity codes, which get the polarity item alone.
    case nQBSKW220::kAttributeModePolarityOnly: {
        const bool terminals = !concernsPolarityAlone(code);
        return {.polarity = true, .source = terminals, .destination = terminals};
    }
    default:
        return {.source = true, .destination = true};
    }
}

} // namespace

void tRouteErrorDescriber::refineTerminalErrorCode(int32_t& code, uint32_t remote, const std::string& host,
                                                   const tGUID& device, const std::string& terminal, uint32_t isSource,
                                                   tStatus2& status)
{
    // `code` is replaced only when the facts could be queried; an error before or during the query
    // leaves it as the caller passed it.
    if (status.isError())
        return;
    tTerminalFacts facts;
    queryTerminalFacts(remote, host, device, terminal, facts, status);
    if (!status.isError())
        code = refinedCode(facts, terminal, isSource != 0);
}

// Goes from general to specific: a terminal outside the topography or without a back-plane name is
// simply not found, then attribute4 decides for all back-plane names alike, and only then does the
// kind of line matter. The order of the name tests counts, since the later ones rely on the
// earlier ones having returned.
int32_t tRouteErrorDescriber::refinedCode(const tTerminalFacts& facts, std::string_view terminal, bool isSource)
{
    const int32_t notFound = isSource ? kStatusSourceNotFound : kStatusDestinationNotFound;
    if (!facts.inTopography || !isBackplaneName(terminal))
        return notFound;
    if (facts.attribute4 == 0)
        return isSource ? kStatusBackplaneSourceUnavailable : kStatusBackplaneDestinationUnavailable;

    const bool a5 = facts.attribute5 != 0;
    // The exact name has to be tested before the prefix test further down, which "PXI_Star" would
    // pass too and so get a code for numbered lines.
    if (equalsNoCase(terminal, kStar)) {
        if (facts.attribute1 != 0) {
            if (isSource)
                return a5 ? kStatusStarSourceUnavailableA : kStatusStarSourceUnavailableB;
            return a5 ? kStatusStarDestinationUnavailableA : kStatusStarDestinationUnavailableB;
        }
        // Reached only when attribute1 is 0; an attribute2 other than -1 leaves the plain
        // not-found code.
        if (facts.attribute2 == -1)
            return isSource ? kStatusStarSourceUnsupported : kStatusStarDestinationUnsupported;
        return notFound;
    }
    if (equalsNoCase(terminal, kClock10In)) {
        if (facts.attribute1 != 0)
            return notFound;
        // This code does not depend on isSource; the clock input gets the same pair for either
        // end.
        return a5 ? kStatusClock10InUnavailableA : kStatusClock10InUnavailableB;
    }
    // Only names longer than "PXI_Star" arrive here. For "PXI_Star3" as a destination with
    // attribute1 at 0 and attribute5 nonzero, the result is
    // kStatusNumberedStarDestinationUnavailableA.
    if (beginsNoCase(terminal, kStar)) {
        if (facts.attribute1 != 0)
            return notFound;
        if (isSource)
            return a5 ? kStatusNumberedStarSourceUnavailableA : kStatusNumberedStarSourceUnavailableB;
        return a5 ? kStatusNumberedStarDestinationUnavailableA : kStatusNumberedStarDestinationUnavailableB;
    }
    // isBackplaneName let the terminal in and the star and clock names are dealt with, so just the
    // DStar names remain: a bare "PXIe_DStarB" matches here, and "PXIe_DStarB2" takes the last
    // return.
    if (isDStar(terminal, equalsNoCase))
        return isSource ? kStatusDStarSourceUnavailable : kStatusDStarDestinationUnavailable;
    return isSource ? kStatusNumberedDStarSourceUnavailable : kStatusNumberedDStarDestinationUnavailable;
}

void tRouteErrorDescriber::describeTerminalError(tStatus2& error, uint32_t attributeMode, const tGUID& sourceDevice,
                                                 const std::string& sourceName, const tGUID& destinationDevice,
                                                 const std::string& destinationName, int32_t attributeID,
                                                 int32_t polarityAttributeID, tStatus2& status)
{
    describeTerminalError(error, attributeMode, sourceDevice, sourceName, destinationDevice, destinationName,
                          attributeID, polarityAttributeID, tEnds::both, status);
}

void tRouteErrorDescriber::describeTerminalError(tStatus2& error, uint32_t attributeMode, const tGUID& sourceDevice,
                                                 const std::string& sourceName, const tGUID& destinationDevice,
                                                 const std::string& destinationName, int32_t attributeID,
                                                 int32_t polarityAttributeID, tEnds ends, tStatus2& status)
{
    // A description that is already there is kept, and a code of 0 has nothing to describe.
    if (status.isError() || error.code() == 0 || error.description())
        return;
    tDescribedItems items = itemsFor(attributeMode, error.code());
    // `ends` can only take items away: with sourceOnly, a mode that asks for the destination alone
    // yields its attribute items and no terminal.
    items.source = items.source && ends != tEnds::destinationOnly;
    items.destination = items.destination && ends != tEnds::sourceOnly;
    // Built apart from `error`, so that a failure halfway leaves the error without a description
    // instead of with a partial one.
    tStatus2Description description;
    guarded(status, [&] {
        if (items.attribute)
            description.addReportItem(kUsageTypeAttributeIdentifier, tPropertyIDReportable(attributeID, status),
                                      status);
        // Shares its usage type with the attribute above; when both are present, the main
        // attribute is added first.
        if (items.polarity)
            description.addReportItem(kUsageTypeAttributeIdentifier, tPropertyIDReportable(polarityAttributeID, status),
                                      status);
        // Each end contributes its device and then its terminal name, the source before the
        // destination. Widening the names can throw, which is why the items are added inside the
        // guard.
        if (items.source) {
            description.addReportItem(kUsageTypeSourceDevice, tGUIDReportable(sourceDevice, status), status);
            description.addReportItem(kUsageTypeSourceTerminal, tWideStringReportable(widened(sourceName), status),
                                      status);
        }
        if (items.destination) {
            description.addReportItem(kUsageTypeDestinationDevice, tGUIDReportable(destinationDevice, status), status);
            description.addReportItem(kUsageTypeDestinationTerminal,
                                      tWideStringReportable(widened(destinationName), status), status);
        }
    });
    if (!status.isError())
        error.setDescription(description);
}

} // namespace nQBSKW230
