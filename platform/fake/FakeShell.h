#pragma once
#include <vector>

#include "platform/services/Shell.h"

namespace platform::fake {

// Records the shell's requests and answers each with the result the test chose.
class FakeShell : public Shell {
public:
    // Above 32: the request was handed on.
    INT_PTR result = 42;
    std::vector<ShellRequest> requests;

    INT_PTR execute(const ShellRequest& request) override
    {
        requests.push_back(request);
        return result;
    }
};

}  // namespace platform::fake
