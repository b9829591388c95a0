#include "platform/qt/DialogUnits.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/WinTypes.h"

namespace platform {
namespace {

int baseUnitX(const QFont& font)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font);
    return static_cast<int>(std::lround(metrics.horizontalAdvance(letters) / 52.0));
}

int screenDotsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

QFont chooseDialogFont(const QString& face, int pointSize, int weight, bool italic, int dotsPerInch)
{
    QFont font(face);
    font.setStyleHint(QFont::SansSerif);
    // Template weights run 0..1000 with 0 meaning the normal weight.
    if (weight >= 600)
        font.setWeight(QFont::Bold);
    font.setItalic(italic);
    // Sized in whole pixels, as the templates were measured.
    int pixels = MulDiv(pointSize > 0 ? pointSize : 8, dotsPerInch, 72);
    font.setPixelSize(pixels);
    // Looking the face up among the installed ones first spares loading the font
    // the machine would put in place of one it lacks.
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(face, Qt::CaseInsensitive) && QFontInfo(font).exactMatch())
        return font;

    // The templates were laid out for fonts of Arial's proportions, whose lines are
    // a fifth taller than their size. A stand-in of those widths, grown to that line
    // height, keeps every text inside its control. The first one installed is named
    // alone: given a list, Qt asks fontconfig for the fallbacks of every letter at
    // once, which the first paint waits for, rather than for a letter the face lacks.
    const QStringList standIns{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                               QStringLiteral("Nimbus Sans"), QStringLiteral("Arial")};
    const auto standIn = std::find_if(standIns.cbegin(), standIns.cend(), [&installed](const QString& family) {
        return installed.contains(family, Qt::CaseInsensitive);
    });
    if (standIn != standIns.cend())
        font.setFamily(*standIn);
    else
        font.setFamilies(standIns);
    const int lineHeight = MulDiv(pixels, 6, 5);
    const int largest = pixels + pixels / 2;
    while (QFontMetrics(font).height() < lineHeight && pixels < largest)
        font.setPixelSize(++pixels);
    return font;
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) : m_baseX(baseUnitX(font)), m_baseY(QFontMetrics(font).height()) {}

DialogUnits DialogUnits::stretched(int percentX, int percentY) const
{
    DialogUnits units = *this;
    units.m_stretchX = percentX;
    units.m_stretchY = percentY;
    return units;
}

// Unstretched, these round exactly as MulDiv(units, base, 4) and MulDiv(units, base, 8).
int DialogUnits::toPixelsX(int units) const
{
    return MulDiv(units, m_baseX * m_stretchX, 4 * 100);
}

int DialogUnits::toPixelsY(int units) const
{
    return MulDiv(units, m_baseY * m_stretchY, 8 * 100);
}

QRect DialogUnits::toPixels(int x, int y, int cx, int cy) const
{
    return QRect(toPixelsX(x), toPixelsY(y), toPixelsX(cx), toPixelsY(cy));
}

QFont dialogFont(const QString& face, int pointSize, int weight, bool italic)
{
    // Choosing asks the font database for a face the machine may lack and measures
    // several sizes: it is done once a process for each template font, not for
    // each window opened.
    using Request = std::tuple<QString, int, int, bool, int>;
    static std::map<Request, QFont> chosen;
    const int dotsPerInch = screenDotsPerInch();
    const Request request{face, pointSize, weight, italic, dotsPerInch};
    if (const auto found = chosen.find(request); found != chosen.end())
        return found->second;
    return chosen.emplace(request, chooseDialogFont(face, pointSize, weight, italic, dotsPerInch)).first->second;
}

}  // namespace platform
