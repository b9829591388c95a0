#pragma once
#include <QString>

class QWindow;
struct wl_display;
struct wl_seat;
struct wl_event_queue;
struct xdg_activation_v1;

namespace platform {

class Window;

// The activation protocol of Wayland (xdg-activation-v1), where the compositor
// offers it. Wayland keeps no window on top and lets no client raise itself; a
// window asks to be activated instead, and a compositor that does not grant it
// (sway, KWin) marks the window urgent.
class WaylandActivation final {
public:
    // The protocol of the compositor the application is shown on; null off
    // Wayland or where the compositor lacks it.
    static WaylandActivation* get();

    // Asks for the user's attention to the window.
    void requestAttention(QWindow* window);

    // A token for a program started on behalf of the owner (a dialog of this
    // back-end, or none for the window with the focus), from the user's latest
    // input, so that the program may take the focus; empty off Wayland.
    static QString launchToken(Window* owner);

    WaylandActivation(const WaylandActivation&) = delete;
    WaylandActivation& operator=(const WaylandActivation&) = delete;

private:
    WaylandActivation(wl_display* display, wl_event_queue* queue, xdg_activation_v1* activation);
    static WaylandActivation* connect();
    // A token for the window's surface; one of the user's input carries the
    // latest input event, one for our own window our app id.
    QString tokenFor(QWindow* window, bool fromInput);

    wl_display* m_display;
    wl_event_queue* m_queue;
    xdg_activation_v1* m_activation;
};

}  // namespace platform
