#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Window.h"
#include "platform/WinUser.h"

// A top-level window of the test's own whose receiver keeps what it is sent.
class RecordingWindow final : public platform::WindowEvents {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Message&) const = default;
    };

    explicit RecordingWindow(std::unique_ptr<platform::DialogWindow> window) : m_window(std::move(window))
    {
        m_window->setEvents(this);
    }
    ~RecordingWindow() override { close(); }

    // Destroys the window; the receiver stays to be looked at.
    void close()
    {
        if (m_window)
            m_window->setEvents(nullptr);
        m_window.reset();
    }

    // The wParam of each WM_POWERBROADCAST received, in order.
    std::vector<WPARAM> powerBroadcasts() const
    {
        std::vector<WPARAM> events;
        for (const Message& each : received)
            if (each.message == WM_POWERBROADCAST)
                events.push_back(each.wParam);
        return events;
    }

    std::vector<Message> received;
    LRESULT answer = TRUE;
    // Runs as each message comes in, before it is answered.
    std::function<void()> onReceive;

    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        received.push_back({message, wParam, lParam});
        if (onReceive)
            onReceive();
        return answer;
    }
    bool preTranslate(MSG&) override { return false; }
    void onDestroyed() override {}

private:
    std::unique_ptr<platform::DialogWindow> m_window;
};
