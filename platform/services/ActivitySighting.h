#pragma once
#include <chrono>
#include <string>

namespace platform {

// What the statistics first answered as activity in a run, and when: for a front
// end that can say why a suspend was refused.
struct ActivitySighting {
    // In words for a person: "a virtual machine or DOS emulator (qemu-system-x86_64, pid 4242) was running".
    std::string what;
    // On the steady clock (std::chrono::steady_clock's time since its epoch).
    std::chrono::nanoseconds at{};
};

}  // namespace platform
