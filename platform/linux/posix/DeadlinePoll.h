#pragma once
#include <chrono>

namespace platform {

// Waits until the descriptor can be read (data, or its other end closed) or the
// deadline passes. A signal that interrupts the wait does not end it: the wait
// goes on for the time left.
bool readableBefore(int descriptor, std::chrono::steady_clock::time_point deadline);

}  // namespace platform
