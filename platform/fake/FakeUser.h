#pragma once
#include <string>

#include "platform/DialogWindow.h"

namespace platform::fake {

// What a user does to a dialog drawn with Qt, done the way Qt would do it.
class FakeUser {
public:
    static void click(DialogWindow& dialog, int controlId);
    static void type(DialogWindow& dialog, int controlId, const std::string& text);
    static void pressEscape(DialogWindow& dialog);
    static void pressEnter(DialogWindow& dialog);
    static void closeWindow(DialogWindow& dialog);
    static bool isEnabled(DialogWindow& dialog, int controlId);
    static bool isChecked(DialogWindow& dialog, int controlId);
    static std::string text(DialogWindow& dialog, int controlId);
    static int focusedControl(DialogWindow& dialog);
};

}  // namespace platform::fake
