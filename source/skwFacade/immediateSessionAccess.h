// The one call that the kernel transport makes up into the coordinator redirection: ending the immediate routing
// session when the module unloads.

#pragma once

namespace nQBSKW230 {

void endImmediateRoutingSession();

} // namespace nQBSKW230
