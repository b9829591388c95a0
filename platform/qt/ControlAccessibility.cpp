/*
 * Hooks a factory into Qt's accessibility that presents an animation control as an animation and
 * declines other objects with null.
 */
#include "platform/qt/ControlAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/qt/AnimationWidget.h"

namespace platform {
namespace {

QAccessibleInterface* interfaceFor(const QString&, QObject* object)
{
    if (auto* animation = dynamic_cast<AnimationWidget*>(object))
        return new QAccessibleWidget(animation, QAccessible::Animation);
    return nullptr;
}

}  // namespace

void ControlAccessibility::install()
{
    // The static's initialiser runs once, so repeated calls add no second factory.
    static const bool installed = (QAccessible::installFactory(interfaceFor), true);
    (void)installed;
}

}  // namespace platform
