#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <map>
#include <memory>

#include "platform/Icons.h"
#include "platform/qt/QtIcon.h"
#include "platform/resources/Resources.h"

namespace platform {

HICON loadIcon(int id)
{
    static std::map<int, std::unique_ptr<Icon>> loaded;
    if (auto found = loaded.find(id); found != loaded.end())
        return found->second.get();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    const res::BinaryResource* resource = res::findBinary("ICON", id);
    if (!resource)
        return nullptr;
    QImage image;
    if (!image.loadFromData(resource->data.data(), static_cast<int>(resource->data.size()), "ICO"))
        return nullptr;
    // An .ico holds several sizes; QIcon picks the right one for each use.
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image));
    auto& slot = loaded[id];
    slot = std::make_unique<Icon>(icon);
    return slot.get();
}

}  // namespace platform
