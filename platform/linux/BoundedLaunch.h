#pragma once
#include <QString>
#include <QStringList>
#include <chrono>

namespace platform {

// Starts a program with its arguments (no shell) and waits for it to end, but
// no longer than a bound: a program still running then is left to run, and is
// reaped when it ends.
class BoundedLaunch {
public:
    enum class Outcome {
        NotStarted,    // the program could not be started
        Failed,        // it ended within the bound with a non-zero status or by a signal
        NotFound,      // it ended within the bound with status 2, which openers use for a missing file
        Succeeded,     // it ended within the bound with status 0
        StillRunning,  // it had not ended when the bound ran out
    };

    static Outcome run(const QString& program, const QStringList& arguments, std::chrono::milliseconds bound);
};

}  // namespace platform
