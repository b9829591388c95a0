#pragma once

namespace platform {

// Points each of descriptors 0, 1 and 2 that is closed at /dev/null. Some
// launchers start programs with them closed, and the first descriptor opened
// then becomes "standard error": a bus or X connection that a warning or a
// countdown line is then written into. Call it before anything opens one.
void openClosedStandardStreams();

// Lets writes to a pipe whose reader has gone fail with EPIPE instead of
// ending the process: a lost output stream must not end a countdown.
void surviveLostOutput();

}  // namespace platform
