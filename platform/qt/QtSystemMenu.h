#pragma once
#include <QMenu>
#include <functional>
#include <vector>

#include "platform/Menu.h"

namespace platform {

// A dialog's window menu, offered as its context menu: the window manager's own
// menu cannot be extended. Choosing an item hands its ID to the dialog.
class QtSystemMenu final : public Menu {
public:
    QtSystemMenu(QWidget* owner, bool minimizeBox, std::function<void(UINT)> onChosen);

    void appendSeparator() override;
    void appendItem(UINT id, const std::string& text) override;
    int itemCount() const override { return static_cast<int>(m_items.size()); }
    UINT itemId(int index) const override;
    std::string itemText(int index) const override;
    void choose(UINT id) override;

    void popup(const QPoint& globalPosition);

private:
    struct Item {
        UINT id;
        QAction* action;
    };

    QMenu m_menu;
    std::function<void(UINT)> m_onChosen;
    std::vector<Item> m_items;
};

}  // namespace platform
