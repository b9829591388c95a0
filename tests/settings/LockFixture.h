#pragma once
#include <QByteArray>
#include <QString>

// The kinds of lock a store can meet beside its settings.
enum class Lock {
    kNone,
    kOfEndedProcess,
    kBeforeRestart,
    kHeldByLiveProcess,
    kNamingLiveProcess,
    kNamingProcessOfAnotherUser,
    kOfOtherHost,
    kGarbage,
    kEmpty,
    kDirectory,
    kFifo
};

// A lock of one kind laid out at a path. One held by a running process is held
// by this process for as long as the fixture lives.
class LockFixture final {
public:
    // A step that fails fails the running test; check QTest::currentTestFailed().
    LockFixture(Lock lock, const QString& path);
    ~LockFixture();
    LockFixture(const LockFixture&) = delete;
    LockFixture& operator=(const LockFixture&) = delete;

private:
    int m_held = -1;
};

// Writes content to path, making its folder first; a failure fails the running test.
void writeFile(const QString& path, const QByteArray& content);
// What path holds, or nothing when it cannot be read.
QByteArray readFile(const QString& path);
