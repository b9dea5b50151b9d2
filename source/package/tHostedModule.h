// The module's whole life as one object, for wherever no Windows loader drives the entry: the Linux library, and
// programs that link the library's objects.

#pragma once

#include <memory>

namespace nQBSKW230 {

struct tProcessState;

/// A failed attach cannot refuse anything here. It is logged, and calls that need the transport report an error.
class tHostedModule
{
public:
    tHostedModule();
    ~tHostedModule();

private:
    std::unique_ptr<tProcessState> state_;
};

} // namespace nQBSKW230
