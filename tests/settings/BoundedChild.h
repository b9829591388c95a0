#pragma once
#include <QByteArray>
#include <functional>
#include <optional>

// Runs one operation in a child process and waits for it a bounded time, so that
// an operation that blocks (on a FIFO, on a lock) fails the test instead of
// hanging it. The child reports a short text, its result.
class BoundedChild {
public:
    static constexpr int kBoundMs = 30000;

    // The operation's text, or nothing when it did not end within kBoundMs (the
    // child is killed then) or did not end normally.
    static std::optional<QByteArray> run(const std::function<QByteArray()>& operation);

    // For an operation that must meet a file as someone it does not belong to
    // (root reads every file, whatever its permissions): when this process is
    // root, the child goes on as user nobody.
    static void becomeNobody();
};
