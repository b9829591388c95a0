/*
 * Makes a power observation usable as a test table column and readable in a failed comparison,
 * where optional values that are absent print as "none".
 */
#pragma once
// Lets QCOMPARE show an observation and tables hold one.
#include <QMetaType>
#include <QString>
#include <QTest>

#include "platform/linux/power/PowerObservation.h"

Q_DECLARE_METATYPE(platform::PowerObservation)

namespace platform {

inline char* toString(const PowerObservation& observation)
{
    // Both tables are indexed by the enumerator's value, so their order and length must match the
    // enums; a new enumerator needs its text here.
    static const char* const kMains[] = {"online", "offline", "unknown"};
    static const char* const kLevels[] = {"critical", "low", "normal", "high"};
    const QString text =
        QStringLiteral("mains %1, battery %2, charging %3, percentage %4, level %5")
            .arg(QLatin1String(kMains[static_cast<int>(observation.mains)]))
            .arg(QLatin1String(observation.batteryPresent ? "yes" : "no"))
            .arg(QLatin1String(observation.charging ? "yes" : "no"))
            .arg(observation.percentage ? QString::number(*observation.percentage) : QStringLiteral("none"))
            .arg(observation.level ? QLatin1String(kLevels[static_cast<int>(*observation.level)])
                                   : QLatin1String("none"));
    // QTest frees the text with delete[], which fits qstrdup.
    return qstrdup(text.toUtf8().constData());
}

}  // namespace platform
