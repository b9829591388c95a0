#pragma once
#include <string>

namespace platform {
class Window;
}

namespace platform::fake {

// What a user does to a dialog drawn with Qt, done the way Qt would do it.
class FakeUser {
public:
    static void click(Window& dialog, int controlId);
    static void type(Window& dialog, int controlId, const std::string& text);
    static void pressEscape(Window& dialog);
    static void pressEnter(Window& dialog);
    static void closeWindow(Window& dialog);
    static bool isEnabled(Window& dialog, int controlId);
    static bool isChecked(Window& dialog, int controlId);
    static std::string text(Window& dialog, int controlId);
    static int focusedControl(Window& dialog);
};

}  // namespace platform::fake
