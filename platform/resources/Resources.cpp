/*
 * Finds a resource by scanning its table and returning a pointer to the first match, or null. The
 * pointers lead into the tables' own entries, so callers must not free them.
 */
#include "platform/resources/Resources.h"

#include <algorithm>

namespace platform::res {

// The tables are small: a linear search costs less than keeping them sorted.

const DialogTemplate* findDialog(int id)
{
    const auto dialogs = dialogTemplates();
    const auto found = std::ranges::find(dialogs, id, &DialogTemplate::id);
    return found == dialogs.end() ? nullptr : &*found;
}

const std::string_view* findString(UINT id)
{
    const auto table = strings();
    const auto found = std::ranges::find(table, id, &StringResource::id);
    // Null means no such entry; an entry with empty text still gives a pointer.
    return found == table.end() ? nullptr : &found->text;
}

const BinaryResource* findBinary(std::string_view type, int id)
{
    const auto table = binaries();
    const auto found = std::ranges::find_if(
        table, [&](const BinaryResource& binary) { return binary.id == id && binary.type == type; });
    return found == table.end() ? nullptr : &*found;
}

}  // namespace platform::res
