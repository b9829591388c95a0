/*
 * Keeps the first value given to a name; the map's transparent comparison lets find() search
 * without building a string.
 */
#include "SymbolTable.h"

namespace rc {

bool SymbolTable::define(const std::string& name, std::uint32_t value)
{
    const auto [it, inserted] = m_values.try_emplace(name, value);
    return inserted || it->second == value;
}

std::optional<std::uint32_t> SymbolTable::find(std::string_view name) const
{
    const auto it = m_values.find(name);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

}  // namespace rc
