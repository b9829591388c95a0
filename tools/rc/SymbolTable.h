#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rc {

// The numeric names the headers define.
class SymbolTable {
public:
    // False when the name already has a different value.
    bool define(const std::string& name, std::uint32_t value);
    std::optional<std::uint32_t> find(std::string_view name) const;

private:
    std::map<std::string, std::uint32_t, std::less<>> m_values;
};

}  // namespace rc
