#pragma once
#include <QString>
#include <QStringList>
#include <chrono>

namespace platform {

// Starts a program with its arguments (no shell) and our environment, with the
// given NAME=value entries put in, and waits for it to end, but no longer than
// a bound: a program still running then is left to run, and is reaped when it ends.
class BoundedLaunch {
public:
    enum class Outcome {
        kNotStarted,    // the program could not be started
        kFailed,        // it ended within the bound with a non-zero status or by a signal
        kNotFound,      // it ended within the bound with status 2, which openers use for a missing file
        kSucceeded,     // it ended within the bound with status 0
        kStillRunning,  // it had not ended when the bound ran out
    };

    static Outcome run(const QString& program, const QStringList& arguments, std::chrono::milliseconds bound,
                       const QStringList& environment = {});
};

}  // namespace platform
