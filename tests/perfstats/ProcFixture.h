#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A process as the census reads it: the name and state of its stat line, its start
// time in clock ticks since boot, and where its exe link points.
struct FixtureProcess {
    QByteArray name;
    char state = 'S';
    std::uint64_t startTime = 0;
    // Empty for no link, as for a kernel thread or another user's process.
    QByteArray exe;
};

// A proc root made of plain files: processes and the NFS server's statistics.
class ProcFixture {
public:
    bool isValid() const { return m_dir.isValid(); }
    std::filesystem::path root() const;

    bool addProcess(int pid, const FixtureProcess& process);
    // A sleeping process started long ago, named by what its comm file would hold
    // (the name and a newline).
    bool addProcess(int pid, const QByteArray& comm);
    // Another process under the same pid, in a new directory as the kernel makes it.
    bool replaceProcess(int pid, const FixtureProcess& process);
    // The same process changed: it ran exec, renamed itself or exited.
    bool changeProcess(int pid, const FixtureProcess& process);
    bool removeProcess(int pid);
    // The load average line, which ends with the pid the kernel handed out last.
    bool writeLastPid(int pid);
    // Any file below the root, for entries that are not processes.
    bool writeFile(const QString& relativePath, const QByteArray& content);
    bool makeDirectory(const QString& relativePath);

    bool writeNfsServerStatistics(const QByteArray& content);
    bool removeNfsServerStatistics();

    // The statistics file as the kernel writes it. An absent total leaves out its
    // line; the io line needs both byte totals.
    static QByteArray nfsServerStatistics(std::optional<std::uint64_t> bytesRead,
                                          std::optional<std::uint64_t> bytesWritten,
                                          std::optional<std::uint64_t> v3Writes, std::optional<std::uint64_t> v4Writes);

private:
    bool writeProcess(const QString& directory, int pid, const FixtureProcess& process);

    QTemporaryDir m_dir;
};
