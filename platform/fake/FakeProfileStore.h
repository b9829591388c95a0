#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/services/ProfileStore.h"

namespace platform::fake {

// An in-memory profile store that can be told to fail its n-th write, or to be
// there but unreadable.
class FakeProfileStore final : public ProfileStore {
public:
    std::string company;
    std::string application;
    std::map<std::string, std::string> values;                   // "Section/Entry" -> text
    std::vector<std::string> writtenEntries;                     // in the order of the write attempts
    int failAtWrite = 0;                                         // 1-based; 0 never fails
    std::string failureReason = "the store refuses this write";  // what the failing write says
    std::set<std::string> locked;                                // "Section/Entry" set by the administrator
    std::optional<Unreadable> unreadableStore;                   // set: every value reads as absent
    std::string lastFailure;                                     // why the last write failed

    static std::string key(const std::string& section, const std::string& entry) { return section + "/" + entry; }

    void open(const std::string& companyName, const std::string& applicationName) override
    {
        company = companyName;
        application = applicationName;
    }

    std::optional<std::string> read(const std::string& section, const std::string& entry) override
    {
        if (unreadableStore)
            return std::nullopt;
        const auto found = values.find(key(section, entry));
        if (found == values.end())
            return std::nullopt;
        return found->second;
    }

    std::optional<Unreadable> unreadable() override { return unreadableStore; }

    bool write(const std::string& section, const std::string& entry, const std::string& value) override
    {
        writtenEntries.push_back(entry);
        lastFailure.clear();
        if (failAtWrite != 0 && static_cast<int>(writtenEntries.size()) == failAtWrite) {
            lastFailure = failureReason;
            return false;
        }
        values[key(section, entry)] = value;
        return true;
    }

    std::string writeFailure() override { return lastFailure; }

    bool isLocked(const std::string& section, const std::string& entry) override
    {
        return locked.count(key(section, entry)) != 0;
    }
};

}  // namespace platform::fake
