#pragma once

namespace platform {

// Tells screen readers what the controls Qt has no widget of its own for are:
// an animation control reads as an animation named by its window text.
class ControlAccessibility {
public:
    // Registers with Qt's accessibility once a process; later calls do nothing.
    static void install();
};

}  // namespace platform
