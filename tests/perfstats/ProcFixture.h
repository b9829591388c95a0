#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A proc root made of plain files: process names and the NFS server's statistics.
class ProcFixture {
public:
    bool isValid() const { return m_dir.isValid(); }
    std::filesystem::path root() const;

    bool addProcess(int pid, const QByteArray& comm);
    bool removeProcess(int pid);
    // Any file below the root, for entries that are not processes.
    bool writeFile(const QString& relativePath, const QByteArray& content);
    bool makeDirectory(const QString& relativePath);

    bool writeNfsServerStatistics(const QByteArray& content);
    bool removeNfsServerStatistics();

    // The statistics file as the kernel writes it. An absent total leaves out its
    // line; the io line needs both byte totals.
    static QByteArray nfsServerStatistics(std::optional<std::uint64_t> bytesRead, std::optional<std::uint64_t> bytesWritten,
                                          std::optional<std::uint64_t> v3Writes,
                                          std::optional<std::uint64_t> v4Writes);

private:
    QTemporaryDir m_dir;
};
