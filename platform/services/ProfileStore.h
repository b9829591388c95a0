#pragma once
#include <optional>
#include <string>

namespace platform {

// The current user's store of settings: text values by section and entry.
class ProfileStore {
public:
    // A store that is there but cannot be read as it is.
    struct Unreadable {
        std::string location;  // where it is, as the system names it (any bytes)
        std::string reason;    // why it cannot be read, in a few words
    };

    virtual ~ProfileStore() = default;
    // Chooses the store of one application of one maker.
    virtual void open(const std::string& company, const std::string& application) = 0;
    // Nothing when the value is absent, and for every value of a store that is unreadable.
    virtual std::optional<std::string> read(const std::string& section, const std::string& entry) = 0;
    // Set when the store exists but cannot be read: its values are then not known,
    // which is not the same as absent. Nothing when it was read or is not there.
    virtual std::optional<Unreadable> unreadable() = 0;
    // True only when the value has safely reached the store.
    virtual bool write(const std::string& section, const std::string& entry, const std::string& value) = 0;
    // Why the last write failed, in words for the user: what was in the way and
    // where. Empty when it succeeded.
    virtual std::string writeFailure() = 0;
    // True when the value is set for the user by the system's administrator: it reads
    // as set there whatever the user stored, and the program never writes it.
    virtual bool isLocked(const std::string& section, const std::string& entry) = 0;
};

}  // namespace platform
