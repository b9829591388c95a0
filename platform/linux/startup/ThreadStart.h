#pragma once

namespace platform {

// Whether this process can start a thread: Qt's D-Bus and its X connection
// each need one, and wait for it for ever when it cannot be had (a user at
// the limit of processes, ulimit -u). Returns 0, or the reason as an errno.
int threadStartError();

}  // namespace platform
