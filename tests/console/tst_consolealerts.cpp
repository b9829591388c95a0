#include <QTest>
#include <cstdio>

#include "platform/WinUser.h"
#include "platform/linux/console/ConsoleAlerts.h"

class tst_ConsoleAlerts final : public QObject {
    Q_OBJECT

private slots:
    void keepsTheLayoutAndEscapesTheRest();
};

// A refusal names what another program said; the alert's own lines stay lines.
void tst_ConsoleAlerts::keepsTheLayoutAndEscapesTheRest()
{
    std::FILE* stream = std::tmpfile();
    QVERIFY(stream);
    platform::ConsoleAlerts alerts(stream);

    alerts.beep(MB_ICONEXCLAMATION);
    alerts.messageBox(nullptr, "The computer was not suspended:\nSleep is blocked by evil\x1b]2;OWNED\x07\x1b[2J: \xff",
                      "Torpora\x1b[2J", MB_ICONSTOP);

    std::rewind(stream);
    char buffer[512] = {};
    const size_t length = std::fread(buffer, 1, sizeof buffer - 1, stream);
    std::fclose(stream);
    // No bell either: the stream is no terminal.
    QCOMPARE(QByteArray(buffer, static_cast<qsizetype>(length)),
             QByteArray("Torpora\\e[2J: The computer was not suspended:\n"
                        "Sleep is blocked by evil\\e]2;OWNED\\a\\e[2J: \xEF\xBF\xBD\n"));
}

QTEST_APPLESS_MAIN(tst_ConsoleAlerts)
#include "tst_consolealerts.moc"
