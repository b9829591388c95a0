#pragma once
#include <cstdint>

namespace platform {

// One reading of the machine's activity. Every figure saturates at its maximum.
struct ActivitySample {
    // Running DOS emulators and virtual machines.
    std::uint32_t vms = 0;
    // Payload bytes per second received and sent on file-sharing connections.
    std::uint32_t throughput = 0;
    // Bytes read and written by the NFS server since the previous sample.
    std::uint32_t bytes = 0;
    // NFS write operations since the previous sample.
    std::uint32_t writes = 0;

    bool operator==(const ActivitySample&) const = default;
};

}  // namespace platform
