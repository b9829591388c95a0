/*
 * Keeps a list of items beside the QMenu, so that entries can be read by index and chosen by ID. A
 * click in the menu and a call to choose both trigger the item's action, which passes its ID to
 * the callback given at construction.
 */
#include "platform/qt/QtSystemMenu.h"

#include "platform/WinUser.h"

namespace platform {

QtSystemMenu::QtSystemMenu(QWidget* owner, bool minimizeBox, std::function<void(UINT)> onChosen)
    : m_menu(owner), m_onChosen(std::move(onChosen))
{
    if (minimizeBox)
        appendItem(SC_MINIMIZE, "Mi&nimize");
    appendItem(SC_CLOSE, "&Close");
}

void QtSystemMenu::appendSeparator()
{
    // Separators get ID 0, which itemId also returns for an index out of range and which choose
    // refuses to trigger.
    m_items.push_back({0, m_menu.addSeparator()});
}

void QtSystemMenu::appendItem(UINT id, const std::string& text)
{
    QAction* action = m_menu.addAction(QString::fromStdString(text));
    QObject::connect(action, &QAction::triggered, [this, id] { m_onChosen(id); });
    m_items.push_back({id, action});
}

UINT QtSystemMenu::itemId(int index) const
{
    return index >= 0 && index < itemCount() ? m_items[static_cast<size_t>(index)].id : 0;
}

std::string QtSystemMenu::itemText(int index) const
{
    return index >= 0 && index < itemCount() ? m_items[static_cast<size_t>(index)].action->text().toStdString()
                                             : std::string();
}

void QtSystemMenu::choose(UINT id)
{
    for (const Item& item : m_items)
        if (item.id == id && id != 0)
            item.action->trigger();
}

void QtSystemMenu::popup(const QPoint& globalPosition)
{
    m_menu.popup(globalPosition);
}

}  // namespace platform
