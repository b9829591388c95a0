#include "platform/qt/WaylandActivation.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstring>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include "platform/qt/QtDialogWindow.h"
#include "xdg-activation-v1-client-protocol.h"

namespace platform {
namespace {

// The app id the windows carry, which the compositor may check a token against.
constexpr const char* kAppId = "torpora";

void announceGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
        *static_cast<xdg_activation_v1**>(data) =
            static_cast<xdg_activation_v1*>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
    }
}

void removeGlobal(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener{announceGlobal, removeGlobal};

void tokenDone(void* data, xdg_activation_token_v1*, const char* token)
{
    *static_cast<QString*>(data) = QString::fromUtf8(token);
}

const xdg_activation_token_v1_listener kTokenListener{tokenDone};

wl_surface* surfaceOf(QWindow* window)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native && window && window->handle()
        ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window))
        : nullptr;
}

}  // namespace

WaylandActivation* WaylandActivation::get()
{
    // Asked once: the compositor's globals stay what they were for the run. Never
    // freed: Qt closes the display before the statics go, and the process ends with it.
    static WaylandActivation* const activation = connect();
    return activation;
}

WaylandActivation* WaylandActivation::connect()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!display)
        return nullptr;
    // A queue of our own, so that Qt's dispatching never sees our objects' events.
    wl_event_queue* queue = wl_display_create_queue(display);
    wl_registry* registry = wl_display_get_registry(display);
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(registry), queue);
    xdg_activation_v1* activation = nullptr;
    wl_registry_add_listener(registry, &kRegistryListener, &activation);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    if (!activation) {
        wl_event_queue_destroy(queue);
        return nullptr;
    }
    return new WaylandActivation(display, queue, activation);
}

WaylandActivation::WaylandActivation(wl_display* display, wl_event_queue* queue, xdg_activation_v1* activation)
    : m_display(display), m_queue(queue), m_activation(activation)
{
}

QString WaylandActivation::tokenFor(QWindow* window, bool fromInput)
{
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(m_activation);
    QString token;
    xdg_activation_token_v1_add_listener(request, &kTokenListener, &token);
    if (wl_surface* surface = surfaceOf(window))
        xdg_activation_token_v1_set_surface(request, surface);
    if (fromInput) {
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        const auto serial =
            static_cast<uint32_t>(reinterpret_cast<quintptr>(native->nativeResourceForIntegration("serial")));
        auto* seat = static_cast<wl_seat*>(native->nativeResourceForIntegration("wl_seat"));
        if (serial && seat)
            xdg_activation_token_v1_set_serial(request, serial, seat);
    } else {
        xdg_activation_token_v1_set_app_id(request, kAppId);
    }
    xdg_activation_token_v1_commit(request);
    // The compositor answers at once; the round trip waits on our queue only.
    wl_display_roundtrip_queue(m_display, m_queue);
    xdg_activation_token_v1_destroy(request);
    return token;
}

QString WaylandActivation::launchToken(Window* owner)
{
    WaylandActivation* activation = get();
    if (!activation)
        return {};
    auto* dialog = dynamic_cast<QtDialogWindow*>(owner);
    return activation->tokenFor(dialog ? dialog->widget()->windowHandle() : QGuiApplication::focusWindow(), true);
}

void WaylandActivation::requestAttention(QWindow* window)
{
    wl_surface* surface = surfaceOf(window);
    if (!surface)
        return;
    // A token made without the user's input: the compositor does not hand the
    // focus over for it, it marks the window as wanting attention.
    const QString token = tokenFor(window, false);
    if (token.isEmpty())
        return;
    xdg_activation_v1_activate(m_activation, token.toUtf8().constData(), surface);
    wl_display_flush(m_display);
}

}  // namespace platform
