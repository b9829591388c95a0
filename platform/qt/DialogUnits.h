#pragma once
#include <QFont>
#include <QRect>

namespace platform {

// Converts dialog units to pixels by the base units of a dialog's font: the
// horizontal unit is the average width of the 52 letters A-Z a-z, the vertical
// one the font's height; a dialog unit is a quarter and an eighth of them.
// Units can be stretched by a percentage, for faces whose texts run wider
// than their letters suggest.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}

    int baseX() const { return m_baseX; }
    int baseY() const { return m_baseY; }
    int stretchX() const { return m_stretchX; }
    int stretchY() const { return m_stretchY; }
    // These units stretched by the given percentages (100: as they are).
    DialogUnits stretched(int percentX, int percentY) const;
    int toPixelsX(int units) const;
    int toPixelsY(int units) const;
    QRect toPixels(int x, int y, int cx, int cy) const;

private:
    int m_baseX;
    int m_baseY;
    int m_stretchX = 100;
    int m_stretchY = 100;
};

// The dialog font of a template: the face if the machine has it, a sans-serif stand-in otherwise.
QFont dialogFont(const QString& face, int pointSize, int weight, bool italic);

}  // namespace platform
