// Report items as plain text, for assertions.

#include "tests/support/matchers.h"

namespace nTest {

tReportItems reportItems(const nQBHASK100::tStatus2Description& description)
{
    tReportItems items;
    for (const auto& entry : description.entries())
        items.emplace_back(entry.usage, nQBHASK100::toPlainText(*entry.item));
    return items;
}

tReportItems reportItems(const nQBHASK100::tStatus2& status)
{
    const auto* description = nQBLYX100::classCast<nQBHASK100::tStatus2Description>(status.description());
    return description ? reportItems(*description) : tReportItems();
}

} // namespace nTest
