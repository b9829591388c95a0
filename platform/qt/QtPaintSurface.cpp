/*
 * Draws icons at the system's icon size and fills rectangles with the widget's background, using a
 * painter open on that widget.
 */
#include "platform/qt/QtPaintSurface.h"

#include <QWidget>

#include "platform/WinUser.h"
#include "platform/qt/QtIcon.h"

namespace platform {

void QtPaintSurface::drawIcon(int x, int y, HICON icon)
{
    if (!icon)
        return;
    const int size = GetSystemMetrics(SM_CXICON);
    m_painter.drawPixmap(x, y, icon->qicon().pixmap(size, size));
}

void QtPaintSurface::fillBackground(const RECT& rect)
{
    // RECT excludes its right and bottom edges, so the differences are the exact width and height.
    m_painter.fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                       m_widget->palette().window());
}

}  // namespace platform
