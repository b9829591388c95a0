#include "platform/linux/text/OutsideText.h"

namespace platform {
namespace {

// A few lines on a terminal, or a paragraph in a message box.
constexpr qsizetype kMostCharacters = 300;

}  // namespace

std::string outsideText(const QString& text)
{
    if (text.size() <= kMostCharacters)
        return text.toStdString();
    qsizetype kept = kMostCharacters;
    // A character outside the BMP is never cut in half.
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept).toStdString() + "…";
}

}  // namespace platform
