#pragma once
#include <QFont>
#include <QRect>

namespace platform {

// Converts dialog units to pixels by the base units of a dialog's font: the
// horizontal unit is the average width of the 52 letters A-Z a-z, the vertical
// one the font's height; a dialog unit is a quarter and an eighth of them.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}

    int baseX() const { return m_baseX; }
    int baseY() const { return m_baseY; }
    int toPixelsX(int units) const;
    int toPixelsY(int units) const;
    QRect toPixels(int x, int y, int cx, int cy) const;

private:
    int m_baseX;
    int m_baseY;
};

// The dialog font of a template: the face if the machine has it, a sans-serif stand-in otherwise.
QFont dialogFont(const QString& face, int pointSize, int weight, bool italic);

}  // namespace platform
