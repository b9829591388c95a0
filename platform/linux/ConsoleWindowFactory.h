#pragma once
#include <cstdio>
#include <string>

#include "platform/services/WindowFactory.h"

namespace platform {

// Windows without a display: a dialog with nothing to set runs on the console;
// for any other the user is told what works instead.
class ConsoleWindowFactory final : public WindowFactory {
public:
    explicit ConsoleWindowFactory(std::string appName, std::FILE* stream = stderr);
    std::unique_ptr<DialogWindow> createDialog(const res::DialogTemplate& dialogTemplate, Window* owner) override;

private:
    std::string m_appName;
    std::FILE* m_stream;
};

}  // namespace platform
