#pragma once
#include <vector>

#include "platform/services/Shell.h"

namespace platform::fake {

// Records the shell's requests and answers each with the result the test chose,
// or with the answer of the shell it hands them on to.
class FakeShell final : public Shell {
public:
    // Above 32: the request was handed on.
    INT_PTR result = 42;
    std::vector<ShellRequest> requests;
    Shell* handOnTo = nullptr;

    INT_PTR execute(const ShellRequest& request) override
    {
        requests.push_back(request);
        return handOnTo ? handOnTo->execute(request) : result;
    }
};

}  // namespace platform::fake
