/*
 * Gathers process, NFS server and file-sharing figures into one ActivitySample and puts a chosen
 * figure into words. The NFS and connection totals run through members that remember the previous
 * reading, so each sample() depends on the one before. describe() takes its numbers from the
 * sample it is given but its names from what the census and m_connections hold now, so it belongs
 * right after the sample() that produced that sample.
 */
#include "platform/linux/perfstats/ActivitySampler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/linux/perfstats/FileSharingPeer.h"
#include "platform/linux/perfstats/Saturating.h"

namespace platform {
namespace {

// Rounded up, so that a trickle still reads as activity. Two samples at the same
// moment are taken as a millisecond apart rather than dividing by nothing.
std::uint32_t bytesPerSecond(std::uint64_t bytes, std::chrono::nanoseconds elapsed)
{
    if (bytes == 0)
        return 0;
    // With 5 bytes and no time elapsed this gives 5000 a second; 1 byte in 10 s is 0.1 and becomes
    // 1. A negative interval is raised to a millisecond as well.
    const auto interval = std::max<std::chrono::nanoseconds>(elapsed, std::chrono::milliseconds(1));
    const double rate = std::ceil(static_cast<double>(bytes) * 1e9 / static_cast<double>(interval.count()));
    constexpr double kMaximum = std::numeric_limits<std::uint32_t>::max();
    // Compared before the cast, because converting a double too large for the target type is
    // undefined.
    return rate >= kMaximum ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(rate);
}

std::string virtualMachines(std::uint32_t count, const std::optional<ProcessCensus::CountedProcess>& one)
{
    std::string text = count > 1 ? std::to_string(count) + " virtual machines or DOS emulators"
                                 : std::string("a virtual machine or DOS emulator");
    // With a count of 3 and an example process this reads "3 virtual machines or DOS emulators
    // (name, pid 42, and others) were running"; without one the brackets are left out.
    if (one) {
        text += " (" + one->name + ", pid " + std::to_string(one->pid);
        text += count > 1 ? ", and others)" : ")";
    }
    return text + (count > 1 ? " were running" : " was running");
}

}  // namespace

std::unique_ptr<ActivitySampler> ActivitySampler::open(const std::filesystem::path& procRoot,
                                                       std::vector<std::uint16_t> fileSharingPorts)
{
    std::unique_ptr<ProcessCensus> census = ProcessCensus::open(procRoot);
    // The census alone decides whether opening fails.
    if (!census)
        return nullptr;
    return std::unique_ptr<ActivitySampler>(
        new ActivitySampler(std::move(census), procRoot, std::move(fileSharingPorts)));
}

// The ports are needed twice: copied for describe(), then moved into m_watch. Members are
// initialised in the order of their declaration, so m_fileSharingPorts must stay declared before
// m_watch.
ActivitySampler::ActivitySampler(std::unique_ptr<ProcessCensus> census, const std::filesystem::path& procRoot,
                                 std::vector<std::uint16_t> fileSharingPorts)
    : m_census(std::move(census)), m_fileSharingPorts(fileSharingPorts), m_nfsServer(procRoot / "net/rpc/nfsd"),
      m_watch(std::move(fileSharingPorts), procRoot / "net")
{
}

ActivitySample ActivitySampler::sample(std::chrono::nanoseconds now)
{
    ActivitySample sample;
    sample.vms = m_census->countVirtualMachines();

    const NfsServerTotals nfs = m_nfsServer.read();
    // The sum is clipped to 32 bits only at the end, so heavy traffic reads as the maximum instead
    // of wrapping round to a small figure.
    sample.bytes =
        saturateTo32(saturatingAdd(m_bytesRead.advance(nfs.bytesRead), m_bytesWritten.advance(nfs.bytesWritten)));
    sample.writes = saturateTo32(saturatingAdd(m_v3Writes.advance(nfs.v3Writes), m_v4Writes.advance(nfs.v4Writes)));

    // After a failed query the next good one counts what moved since the last good one.
    if (const std::vector<FileSharingConnection>* connections = m_watch.poll()) {
        const std::uint64_t moved = m_connections.advance(*connections);
        // The first good poll has no earlier moment to measure from, so throughput stays 0, but
        // advance() must still run to take in the connections.
        if (m_previousSample)
            sample.throughput = bytesPerSecond(moved, now - *m_previousSample);
        // Moved on only by a good poll, so that bytes and time cover the same span: good at 0 s,
        // failed at 1 s, good at 2 s with 1000 bytes moved gives 500 a second.
        m_previousSample = now;
    }
    return sample;
}

std::string ActivitySampler::describe(Figure figure, const ActivitySample& last) const
{
    switch (figure) {
    case Figure::kVirtualMachines:
        return virtualMachines(last.vms, m_census->oneCounted());
    case Figure::kThroughput: {
        const std::optional<FileSharingConnection>& busiest = m_connections.busiest();
        if (!busiest)
            return "file-sharing traffic";
        const FileSharingPeer peer = FileSharingPeer::of(*busiest, m_fileSharingPorts);
        return "file-sharing traffic on port " + std::to_string(peer.port)
            + (peer.address.empty() ? std::string() : " (" + peer.address + ")");
    }
    case Figure::kBytes:
        return "NFS server traffic (" + std::to_string(last.bytes) + " bytes read or written)";
    case Figure::kWrites:
        return "NFS server traffic (" + std::to_string(last.writes) + " writes)";
    }
    // Reached only by a figure that matches none of the cases.
    return {};
}

}  // namespace platform
