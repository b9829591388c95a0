/*
 * Lays out at a path the lock file, or the thing in a lock file's place, that a test wants its
 * store to meet, and gives the tests their helpers for writing and reading files. The constructor
 * chooses process id, host and boot id for the kind and writes them through lockText; one kind
 * also keeps a descriptor with a lock on it, which the destructor closes.
 */
#include "tests/settings/LockFixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTest>

namespace {

// The lines a lock file holds.
QByteArray lockText(qint64 pid, const QByteArray& host, const QByteArray& bootId)
{
    return QByteArray::number(pid) + "\nTorpora\n" + host + '\n' + QSysInfo::machineUniqueId() + '\n' + bootId + '\n';
}

qint64 pidOfAnEndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so not even a zombie keeps its id in use.
    return child;
}

}  // namespace

LockFixture::LockFixture(Lock lock, const QString& path)
{
    const QByteArray bootId = QSysInfo::bootUniqueId();
    const QByteArray thisHost = QSysInfo::machineHostName().toUtf8();
    switch (lock) {
    case Lock::kNone:
        break;
    case Lock::kOfEndedProcess:
        writeFile(path, lockText(pidOfAnEndedProcess(), thisHost, bootId));
        break;
    case Lock::kBeforeRestart:
        // The process id is that of the running test, so the boot id alone tells that the owner is
        // gone.
        writeFile(path, lockText(::getpid(), thisHost, "00000000-0000-0000-0000-000000000000"));
        break;
    case Lock::kHeldByLiveProcess:
        writeFile(path, lockText(::getpid(), thisHost, bootId));
        // The flock lives as long as this open descriptor, hence a member and not a local.
        m_held = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(m_held >= 0 && ::flock(m_held, LOCK_EX | LOCK_NB) == 0);
        break;
    case Lock::kNamingLiveProcess:
        writeFile(path, lockText(::getpid(), thisHost, bootId));
        break;
    case Lock::kNamingProcessOfAnotherUser:
        // Asked about a process of someone else, the kernel says "not yours", not "gone":
        // a test run as root asks as nobody about this process, otherwise it asks about init.
        writeFile(path, lockText(::geteuid() == 0 ? ::getpid() : 1, thisHost, bootId));
        break;
    case Lock::kOfOtherHost:
        // The process has ended on this host, which proves nothing about an owner on another.
        writeFile(path, lockText(pidOfAnEndedProcess(), "elsewhere.example", bootId));
        break;
    case Lock::kGarbage:
        writeFile(path, "not a lock\n");
        break;
    case Lock::kEmpty:
        writeFile(path, "");
        break;
    case Lock::kDirectory:
        QVERIFY(QDir().mkpath(path));
        break;
    case Lock::kFifo:
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
        break;
    }
}

LockFixture::~LockFixture()
{
    if (m_held >= 0)
        ::close(m_held);
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY leaves this function only; the caller goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
