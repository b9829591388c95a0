#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "platform/services/ActivitySighting.h"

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
    // The first query that answered with a value other than 0 since this object was
    // made, kept after close; nothing while there was none.
    virtual std::optional<ActivitySighting> firstActivity() const = 0;
};

}  // namespace platform
