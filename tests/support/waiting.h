// Waiting for a state that another thread or process brings about, with a bound, so that a test decides by the state
// and not by how long something took.

#pragma once

#include <chrono>
#include <thread>

namespace nTest {

/// Whether the condition holds within the time, asked every 20 ms and once more at the end.
template <class tCondition>
bool within(std::chrono::milliseconds time, tCondition&& condition)
{
    const auto end = std::chrono::steady_clock::now() + time;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace nTest
