#include "platform/qt/DialogUnits.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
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
    // Template weights run 0..1000 with 0 meaning the normal weight.
    if (weight >= 600)
        font.setWeight(QFont::Bold);
    font.setItalic(italic);
    // Sized in whole pixels, as the templates were measured.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dotsPerInch = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    int pixels = MulDiv(pointSize > 0 ? pointSize : 8, dotsPerInch, 72);
    font.setPixelSize(pixels);
    if (QFontInfo(font).exactMatch())
        return font;

    // The templates were laid out for fonts of Arial's proportions, whose lines are
    // a fifth taller than their size. A stand-in of those widths, grown to that line
    // height, keeps every text inside its control.
    font.setFamilies(QStringList() << QStringLiteral("Liberation Sans") << QStringLiteral("Arimo")
                                   << QStringLiteral("Nimbus Sans") << QStringLiteral("Arial"));
    const int lineHeight = MulDiv(pixels, 6, 5);
    const int largest = pixels + pixels / 2;
    while (QFontMetrics(font).height() < lineHeight && pixels < largest)
        font.setPixelSize(++pixels);
    return font;
}

}  // namespace platform
