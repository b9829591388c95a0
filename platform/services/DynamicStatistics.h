#pragma once
#include <optional>
#include <span>
#include <string_view>

namespace platform {

// The system's dynamic performance statistics: named values, sampled while open.
class DynamicStatistics {
public:
    virtual ~DynamicStatistics() = default;
    // False when no statistics can be had here.
    virtual bool open() = 0;
    virtual void close() = 0;
    // The value's bytes, or nothing when there is no such value. The program probes
    // every few milliseconds, so the bytes are lent, not copied: they stay valid until
    // the next query or close.
    virtual std::optional<std::span<const unsigned char>> query(std::string_view valueName) = 0;
};

}  // namespace platform
