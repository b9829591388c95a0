#pragma once
#include <QPainter>
#include <QWidget>

#include "platform/DeviceContext.h"

namespace platform {

// The painter of a widget's paint event, as a device context.
class QtPaintSurface final : public DeviceContext {
public:
    explicit QtPaintSurface(QWidget* widget) : m_widget(widget), m_painter(widget) {}

    void drawIcon(int x, int y, HICON icon) override;
    void fillBackground(const RECT& rect) override;

private:
    QWidget* m_widget;
    QPainter m_painter;
};

}  // namespace platform
