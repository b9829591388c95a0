#pragma once
#include <functional>
#include <memory>
#include <string>

namespace platform {

// One notice on the desktop; it goes when the object goes.
class DesktopNotice {
public:
    virtual ~DesktopNotice() = default;
    // Shows another text in the same notice.
    virtual void setBody(const std::string& body) = 0;
};

// Urgent notices of the desktop, which reach the user where a window cannot:
// behind a fullscreen window, or on a desktop that keeps no window on top.
class DesktopNotices {
public:
    virtual ~DesktopNotices() = default;
    // Shows summary and body with one action, "Cancel", which calls onCancel.
    // A desktop that shows no notices leaves it unseen, without a word.
    virtual std::unique_ptr<DesktopNotice> show(const std::string& summary, const std::string& body,
                                                std::function<void()> onCancel) = 0;
};

}  // namespace platform
