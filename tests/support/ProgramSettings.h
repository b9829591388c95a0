#pragma once
#include <QByteArray>
#include <array>
#include <cstddef>
#include <string>

#include "app/ActivityMonitor.h"
#include "app/PowerSaverApp.h"
#include "platform/fake/FakeProfileStore.h"
#include "tests/support/SettingValues.h"
#include "ui/PowerSaverDlg.h"

// The nine settings where the program keeps them, for tests that set or compare
// all of them at once.

// The running program's: seven fields of the application and the probes' two switches.
inline SettingValues liveSettings(const CPowerSaverApp& app)
{
    return {app.m_nGracePeriod, app.m_bMainsEnable, app.m_bBatteryEnable,
            app.m_nMainsMode,   app.m_nBatteryMode, app.m_nMainsNice,
            app.m_nBatteryNice, g_nDosBox,          g_nNetActivity};
}

inline void putInDialog(CPowerSaverDlg& dialog, const SettingValues& values)
{
    dialog.m_nGracePeriod = values.gracePeriod;
    dialog.m_bMainsEnable = values.mainsEnable;
    dialog.m_bBatteryEnable = values.batteryEnable;
    dialog.m_nMainsMode = values.mainsMode;
    dialog.m_nBatteryMode = values.batteryMode;
    dialog.m_nMainsNice = values.mainsNice;
    dialog.m_nBatteryNice = values.batteryNice;
    dialog.m_bDosBox = values.dosBox;
    dialog.m_bNetActivity = values.netActivity;
}

// The profile store's, all nine of which must have been written.
inline SettingValues storedSettings(const platform::fake::FakeProfileStore& profile)
{
    std::array<int, 9> values{};
    for (std::size_t i = 0; i < kSettingNames.size(); ++i)
        values[i] = std::stoi(profile.values.at(std::string("Settings/") + kSettingNames[i]));
    return SettingValues::fromOrder(values);
}

// For QCOMPARE.
inline char* toString(const SettingValues& values)
{
    QByteArray text;
    const auto numbers = values.inOrder();
    for (std::size_t i = 0; i < numbers.size(); ++i)
        text += QByteArray(i == 0 ? "" : ", ") + kSettingNames[i] + " " + QByteArray::number(numbers[i]);
    return qstrdup(text.constData());
}
