/*
 * Decodes icon resources into QIcon objects and caches them by resource ID for the whole process,
 * so repeated requests for an ID return the same handle, which the cache owns.
 */
#include "platform/qt/QtIcons.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <map>
#include <memory>

#include "platform/qt/QtIcon.h"
#include "platform/resources/Resources.h"

namespace platform {

HICON QtIcons::loadShared(int id)
{
    static std::map<int, std::unique_ptr<Icon>> loaded;
    if (auto found = loaded.find(id); found != loaded.end())
        return found->second.get();
    // Pixmaps need a GUI application. Failures are not cached, so a call made too early can
    // succeed later.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    const res::BinaryResource* resource = res::findBinary("ICON", id);
    if (!resource)
        return nullptr;
    // An .ico holds several sizes; QIcon picks the right one for each use.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(resource->data.data()),
                                              static_cast<qsizetype>(resource->data.size()));
    // The byte array refers to the resource's bytes without copying them, so they must stay in
    // place while the reader runs.
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "ICO");
    QIcon icon;
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i) {
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    if (icon.isNull())
        return nullptr;
    auto& slot = loaded[id];
    slot = std::make_unique<Icon>(icon);
    return slot.get();
}

}  // namespace platform
