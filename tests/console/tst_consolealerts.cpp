/*
 * Raises alerts on a ConsoleAlerts that writes to a temporary file, then reads the file back and
 * compares its bytes with the expected text. Each test opens its own stream, lets the alerts
 * write, rewinds, reads and closes it, so the tests share no state. One covers escaping and the
 * other the place of the detail.
 */
#include <QTest>
#include <cstdio>

#include "platform/WinUser.h"
#include "platform/linux/console/ConsoleAlerts.h"

class tst_ConsoleAlerts final : public QObject {
    Q_OBJECT

private slots:
    void keepsTheLayoutAndEscapesTheRest();
    void putsTheDetailAfterTheText();
};

// A refusal names what another program said; the alert's own lines stay lines.
void tst_ConsoleAlerts::keepsTheLayoutAndEscapesTheRest()
{
    std::FILE* stream = std::tmpfile();
    QVERIFY(stream);
    platform::ConsoleAlerts alerts(stream);

    alerts.beep(MB_ICONEXCLAMATION);
    // The line feed must survive, while ESC becomes \e and BEL becomes \a, in the caption as well
    // as the text. The byte 0xff is not valid UTF-8, so the replacement character EF BF BD is
    // expected for it.
    alerts.messageBox(nullptr, "The computer was not suspended:\nSleep is blocked by evil\x1b]2;OWNED\x07\x1b[2J: \xff",
                      "Torpora\x1b[2J", MB_ICONSTOP, "");

    // A stream that was written needs repositioning before it may be read.
    std::rewind(stream);
    char buffer[512] = {};
    const size_t length = std::fread(buffer, 1, sizeof buffer - 1, stream);
    std::fclose(stream);
    // No bell either: the stream is no terminal.
    QCOMPARE(QByteArray(buffer, static_cast<qsizetype>(length)),
             QByteArray("Torpora\\e[2J: The computer was not suspended:\n"
                        "Sleep is blocked by evil\\e]2;OWNED\\a\\e[2J: \xEF\xBF\xBD\n"));
}

// A terminal has no "Show Details": the detail follows the message, escaped like it.
void tst_ConsoleAlerts::putsTheDetailAfterTheText()
{
    std::FILE* stream = std::tmpfile();
    QVERIFY(stream);
    platform::ConsoleAlerts alerts(stream);

    alerts.messageBox(nullptr, "Your new settings could not be saved.\nDefault (safe) values will be used next time.",
                      "Torpora", MB_ICONSTOP, "/home/u/\x1b[2J/Torpora.ini: it is a directory");
    // An empty detail must add no line, not even a blank one.
    alerts.messageBox(nullptr, "No detail.", "Torpora", MB_ICONSTOP, "");

    std::rewind(stream);
    char buffer[512] = {};
    const size_t length = std::fread(buffer, 1, sizeof buffer - 1, stream);
    std::fclose(stream);
    QCOMPARE(
        QByteArray(buffer, static_cast<qsizetype>(length)),
        QByteArray("Torpora: Your new settings could not be saved.\nDefault (safe) values will be used next time.\n"
                   "/home/u/\\e[2J/Torpora.ini: it is a directory\n"
                   "Torpora: No detail.\n"));
}

QTEST_APPLESS_MAIN(tst_ConsoleAlerts)
#include "tst_consolealerts.moc"
