#include "platform/qt/DialogUnits.h"

#include <QFontMetrics>
#include <cmath>

#include "platform/WinTypes.h"

namespace platform {
namespace {

int baseUnitX(const QFont& font)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font);
    return static_cast<int>(std::lround(metrics.horizontalAdvance(letters) / 52.0));
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) : m_baseX(baseUnitX(font)), m_baseY(QFontMetrics(font).height()) {}

int DialogUnits::toPixelsX(int units) const
{
    return MulDiv(units, m_baseX, 4);
}

int DialogUnits::toPixelsY(int units) const
{
    return MulDiv(units, m_baseY, 8);
}

QRect DialogUnits::toPixels(int x, int y, int cx, int cy) const
{
    return QRect(toPixelsX(x), toPixelsY(y), toPixelsX(cx), toPixelsY(cy));
}

QFont dialogFont(const QString& face, int pointSize, int weight, bool italic)
{
    QFont font(face);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize > 0 ? pointSize : 8);
    // Template weights run 0..1000 with 0 meaning the normal weight.
    if (weight >= 600)
        font.setWeight(QFont::Bold);
    font.setItalic(italic);
    return font;
}

}  // namespace platform
