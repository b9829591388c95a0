/*
 * Writes a small imitation of /proc into a temporary directory, which the code under test can read
 * through root(). Processes become numbered directories with a stat file and perhaps an exe link,
 * and the other entries are plain files. The writers report failure through their return value,
 * and nothing is undone after a step that failed. The kernel's line formats are kept, since a
 * parser counts fields.
 */
#include "ProcFixture.h"

#include <errno.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// "<label> <count> <entries>...", all entries 0 but the one given.
QByteArray kernelTable(const char* label, int count, int index, std::uint64_t value)
{
    // The index counts from 0 after the count field: label "proc3", count 22, index 7 and value 5
    // give "proc3 22", seven zeros, the 5 and fourteen zeros.
    QByteArray line = QByteArray(label) + ' ' + QByteArray::number(count);
    for (int i = 0; i < count; ++i)
        line += ' ' + QByteArray::number(i == index ? value : 0);
    return line + '\n';
}

}  // namespace

std::filesystem::path ProcFixture::root() const
{
    return std::filesystem::path(m_dir.path().toStdString());
}

bool ProcFixture::addProcess(int pid, const FixtureProcess& process)
{
    return writeProcess(QString::number(pid), pid, process);
}

bool ProcFixture::addProcess(int pid, const QByteArray& comm)
{
    return addProcess(pid, FixtureProcess{comm.endsWith('\n') ? comm.chopped(1) : comm, 'S', 0, {}});
}

// The new directory is made while the old one still exists, so the two cannot share an inode, and
// a reader can tell that the pid was reused.
bool ProcFixture::replaceProcess(int pid, const FixtureProcess& process)
{
    const QString directory = QString::number(pid);
    const QString replacement = directory + ".new";
    return writeProcess(replacement, pid, process) && removeProcess(pid)
        && QDir(m_dir.path()).rename(replacement, directory);
}

// Writes into the existing directory, which keeps its identity, unlike in replaceProcess.
bool ProcFixture::changeProcess(int pid, const FixtureProcess& process)
{
    return writeProcess(QString::number(pid), pid, process);
}

bool ProcFixture::writeProcess(const QString& directory, int pid, const FixtureProcess& process)
{
    // The start time has to be field 22 of the line, counting the pid as 1 and the name in
    // brackets as 2.
    const QByteArray stat = QByteArray::number(pid) + " (" + process.name + ") " + process.state
        + " 1 1 1 0 -1 4194560 210 0 0 0 5 3 0 0 20 0 1 0 " + QByteArray::number(process.startTime)
        + " 8835072 321 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3 0 0 0 0 0\n";
    const QByteArray exe = QFile::encodeName(m_dir.filePath(directory + "/exe"));
    // An old link has to go first, as symlink does not overwrite; that there was none is no error.
    if (!makeDirectory(directory) || !writeFile(directory + "/stat", stat) || (::unlink(exe) != 0 && errno != ENOENT))
        return false;
    return process.exe.isEmpty() || ::symlink(process.exe.constData(), exe.constData()) == 0;
}

bool ProcFixture::removeProcess(int pid)
{
    return QDir(m_dir.filePath(QString::number(pid))).removeRecursively();
}

bool ProcFixture::writeLastPid(int pid)
{
    return writeFile("loadavg", "0.52 0.58 0.59 2/286 " + QByteArray::number(pid) + '\n');
}

bool ProcFixture::writeFile(const QString& relativePath, const QByteArray& content)
{
    const QString path = m_dir.filePath(relativePath);
    // Makes the parents as well, such as net/rpc for the NFS statistics.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

bool ProcFixture::makeDirectory(const QString& relativePath)
{
    return QDir().mkpath(m_dir.filePath(relativePath));
}

bool ProcFixture::writeNfsServerStatistics(const QByteArray& content)
{
    return writeFile("net/rpc/nfsd", content);
}

bool ProcFixture::removeNfsServerStatistics()
{
    return QFile::remove(m_dir.filePath("net/rpc/nfsd"));
}

QByteArray ProcFixture::nfsServerStatistics(std::optional<std::uint64_t> bytesRead,
                                            std::optional<std::uint64_t> bytesWritten,
                                            std::optional<std::uint64_t> v3Writes,
                                            std::optional<std::uint64_t> v4Writes)
{
    QByteArray text = "rc 0 4 7\nfh 0 0 0 0 0\n";
    if (bytesRead && bytesWritten)
        text += "io " + QByteArray::number(*bytesRead) + ' ' + QByteArray::number(*bytesWritten) + '\n';
    text +=
        "th 8 0 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000\n"
        "ra 0 0 0 0 0 0 0 0 0 0 0 0\n"
        "net 11 0 11 2\n"
        "rpc 11 0 0 0 0\n";
    if (v3Writes)
        text += kernelTable("proc3", 22, 7, *v3Writes);
    text += "proc4 2 1 10\n";
    // In both tables the index is the protocol's number for WRITE: procedure 7 in version 3,
    // operation 38 in version 4.
    if (v4Writes)
        text += kernelTable("proc4ops", 75, 38, *v4Writes);
    return text;
}
