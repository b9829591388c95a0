#pragma once
#include <string>

#include "platform/WinTypes.h"

namespace platform {

// A window's menu of commands; choosing an item sends WM_SYSCOMMAND with its ID.
class Menu {
public:
    virtual ~Menu() = default;
    virtual void appendSeparator() = 0;
    virtual void appendItem(UINT id, const std::string& text) = 0;
    virtual int itemCount() const = 0;
    // 0 for a separator.
    virtual UINT itemId(int index) const = 0;
    virtual std::string itemText(int index) const = 0;
    // Does what choosing the item with the mouse does.
    virtual void choose(UINT id) = 0;
};

}  // namespace platform
