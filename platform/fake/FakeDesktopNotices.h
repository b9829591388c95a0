#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/DesktopNotices.h"

namespace platform::fake {

// Records the notices shown; a test picks "Cancel" with cancel().
class FakeDesktopNotices final : public DesktopNotices {
public:
    struct Record {
        std::string summary;
        std::vector<std::string> bodies;  // the first text, then each one that replaced it
        std::function<void()> onCancel;
        bool closed = false;
    };
    std::vector<std::shared_ptr<Record>> shown;

    std::unique_ptr<DesktopNotice> show(const std::string& summary, const std::string& body,
                                        std::function<void()> onCancel) override
    {
        auto record = std::make_shared<Record>(Record{summary, {body}, std::move(onCancel), false});
        shown.push_back(record);
        return std::make_unique<Notice>(record);
    }

    // Picks "Cancel" on the latest notice, as the user would on the desktop.
    void cancel() const
    {
        if (!shown.empty() && !shown.back()->closed)
            shown.back()->onCancel();
    }

private:
    class Notice final : public DesktopNotice {
    public:
        explicit Notice(std::shared_ptr<Record> record) : m_record(std::move(record)) {}
        ~Notice() override { m_record->closed = true; }
        void setBody(const std::string& body) override { m_record->bodies.push_back(body); }

    private:
        std::shared_ptr<Record> m_record;
    };
};

}  // namespace platform::fake
