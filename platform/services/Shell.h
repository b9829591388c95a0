#pragma once
#include <string>

#include "platform/WinTypes.h"

namespace platform {

class Window;

// One request to the shell, as ShellExecuteA received it; absent texts are empty.
struct ShellRequest {
    Window* owner = nullptr;
    std::string verb;
    std::string file;
    std::string parameters;
    std::string directory;
    int showCommand = 0;
};

// Opens documents and addresses with the applications the user chose for them.
class Shell {
public:
    virtual ~Shell() = default;
    // Above 32 when the request was handed on; 32 or less is the reason it was not.
    virtual INT_PTR execute(const ShellRequest& request) = 0;
};

}  // namespace platform
