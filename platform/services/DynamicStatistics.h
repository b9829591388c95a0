#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The system's dynamic performance statistics: named values, sampled while open.
class DynamicStatistics {
public:
    virtual ~DynamicStatistics() = default;
    // False when no statistics can be had here.
    virtual bool open() = 0;
    virtual void close() = 0;
    // The value's bytes, or nothing when there is no such value.
    virtual std::optional<std::vector<unsigned char>> query(const std::string& valueName) = 0;
};

}  // namespace platform
