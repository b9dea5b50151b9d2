// Matchers and printers for statuses.

#pragma once

#include "platform/status/descriptions.h"

#include <gmock/gmock.h>

#include <ostream>
#include <utility>
#include <vector>

namespace nQBHASK100 {
inline void PrintTo(const tStatus2& status, std::ostream* out)
{
    *out << status.toString();
}
} // namespace nQBHASK100

namespace nQBLYX100 {
inline void PrintTo(const tGUID& guid, std::ostream* out)
{
    *out << guid.toString();
}
} // namespace nQBLYX100

namespace nTest {

MATCHER(IsOk, "is a status of 0")
{
    return arg.code() == 0;
}

MATCHER_P(HasCode, code, "")
{
    return arg.code() == code;
}

/// `file` is any part of the raising file's path.
MATCHER_P2(IsRaisedIn, code, file, "")
{
    return arg.code() == code && std::string_view(arg.component()) == "qbskw2u" &&
           std::string_view(arg.file()).find(file) != std::string_view::npos;
}

using tReportItems = std::vector<std::pair<int32_t, std::string>>;

/// The usage number and plain text of each item, in order.
tReportItems reportItems(const nQBHASK100::tStatus2Description& description);

/// The same for a status; none when it has no description of that kind.
tReportItems reportItems(const nQBHASK100::tStatus2& status);

} // namespace nTest
