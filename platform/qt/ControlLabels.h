#pragma once
#include <memory>
#include <vector>

namespace platform {

class QtControlWindow;

// Gives each edit the static text that labels it, so that screen readers name
// the edit by it: the text that ends just left of the edit on its line, else
// the one just above it.
class ControlLabels {
public:
    static void attach(const std::vector<std::unique_ptr<QtControlWindow>>& controls);
};

}  // namespace platform
