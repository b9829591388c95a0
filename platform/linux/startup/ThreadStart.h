#pragma once

namespace platform {

// Whether this process can start a thread: Qt's D-Bus and its X connection
// each need one, and wait for it for ever when it cannot be had (a user at
// the limit of processes, ulimit -u). Returns 0, or the reason as an errno.
//
// The room a yes finds is left to the thread that comes next: asked with a
// child process, which stops counting against the limit once it is reaped.
// A thread that was joined goes on counting for a moment after the join.
int threadStartError();

}  // namespace platform
