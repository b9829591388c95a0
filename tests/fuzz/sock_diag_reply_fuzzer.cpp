// Feeds arbitrary datagrams to the parser of the kernel's socket diagnostics. The
// first four bytes are the sequence number of the request, the rest the datagram.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include <linux/netlink.h>

#include "FuzzCheck.h"
#include "platform/linux/perfstats/FileSharingTraffic.h"

using platform::FileSharingTraffic;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t sequence = 0;
    if (size < sizeof sequence)
        return 0;
    std::memcpy(&sequence, data, sizeof sequence);
    const auto datagram = std::as_bytes(std::span(data + sizeof sequence, size - sizeof sequence));

    // Connections of earlier datagrams stay as they are; each message adds one at most.
    const platform::FileSharingConnection earlier{{7, 8, 9}, 10, {}};
    std::vector<platform::FileSharingConnection> connections(1, earlier);
    const FileSharingTraffic::ReplyStatus status = FileSharingTraffic::parseReply(datagram, sequence, connections);
    FUZZ_CHECK(status == FileSharingTraffic::ReplyStatus::kMore || status == FileSharingTraffic::ReplyStatus::kDone
               || status == FileSharingTraffic::ReplyStatus::kRefused
               || status == FileSharingTraffic::ReplyStatus::kFailed);
    FUZZ_CHECK(!connections.empty() && connections.front() == earlier);
    FUZZ_CHECK(connections.size() - 1 <= datagram.size() / NLMSG_HDRLEN);
    return 0;
}
