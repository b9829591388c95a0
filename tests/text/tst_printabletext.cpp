/*
 * Feeds bytes to printableText and checks what comes back. The table rows pin single cases: text
 * that passes unchanged, controls turned into backslash escapes, and broken UTF-8 turned into
 * replacement characters. The last test states no exact result; it sends in a mix of all byte
 * values and checks properties of the output.
 */
#include <QTest>
#include <string>

#include "platform/linux/text/PrintableText.h"

using platform::printableText;

namespace {

// U+FFFD in UTF-8. How many of these stand for a broken sequence is part of what the rows check.
const QByteArray kReplacement = "\xEF\xBF\xBD";

}  // namespace

class tst_PrintableText final : public QObject {
    Q_OBJECT

private slots:
    void escapesAndReplaces_data();
    void escapesAndReplaces();
    void leavesNoControlByte();
};

void tst_PrintableText::escapesAndReplaces_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("plain") << QByteArray("Backup") << QByteArray("Backup");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("line breaks and tabs stay") << QByteArray("one\n\ttwo\n") << QByteArray("one\n\ttwo\n");
    QTest::newRow("other text stays") << QByteArray("Sauvegarde « photos » \xE2\x80\x94 \xF0\x9F\x93\xB7 100% \\ok")
                                      << QByteArray("Sauvegarde « photos » \xE2\x80\x94 \xF0\x9F\x93\xB7 100% \\ok");
    QTest::newRow("title and clear screen") << QByteArray("evil\x1b]2;OWNED\x07\x1b[2J")
                                            << QByteArray("evil\\e]2;OWNED\\a\\e[2J");
    QTest::newRow("named escapes") << QByteArray("\x08\x0b\x0c\r") << QByteArray("\\b\\v\\f\\r");
    // The length of 6 is given because a plain literal would end at the zero byte. The literal is
    // split after \x00, since \x00b would be read as one hex escape.
    QTest::newRow("other C0 controls and DEL") << QByteArray("a\x00" "b\x01\x1f\x7f", 6)
                                               << QByteArray("a\\x00b\\x01\\x1f\\x7f");
    // U+009B is a CSI of its own to a terminal that takes 8-bit controls.
    QTest::newRow("C1 controls") << QByteArray("\xC2\x9B" "2J\xC2\x80\xC2\x9F\xC2\xA0")
                                 << QByteArray("\\u009b2J\\u0080\\u009f\xC2\xA0");

    QTest::newRow("a stray continuation byte") << QByteArray("a\x80z") << "a" + kReplacement + "z";
    // 0xE2 0x82 could have begun a character, so the two bytes share one replacement, and the z
    // that breaks them off is kept.
    QTest::newRow("a lead byte cut short") << QByteArray("a\xE2\x82z") << "a" + kReplacement + "z";
    QTest::newRow("cut short at the end") << QByteArray("a\xF0\x9F\x93") << "a" + kReplacement;
    QTest::newRow("ESC after a broken lead") << QByteArray("\xC3\x1b[2J") << kReplacement + "\\e[2J";
    QTest::newRow("Latin-1, not UTF-8") << QByteArray("caf\xE9 cr\xE8me")
                                        << "caf" + kReplacement + " cr" + kReplacement + "me";
    // No character starts with 0xC0 or with 0xE0 0x80, so nothing is joined here and five bytes
    // give five replacements.
    QTest::newRow("overlong forms") << QByteArray("\xC0\xAF\xE0\x80\xAF")
                                    << kReplacement + kReplacement + kReplacement + kReplacement + kReplacement;
    QTest::newRow("an overlong ESC") << QByteArray("\xC0\x9B") << kReplacement + kReplacement;
    QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80") << kReplacement + kReplacement + kReplacement;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80\xF8") << kReplacement.repeated(5);
    QTest::newRow("the last code point") << QByteArray("\xF4\x8F\xBF\xBF") << QByteArray("\xF4\x8F\xBF\xBF");
    // clang-format on
}

void tst_PrintableText::escapesAndReplaces()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shown);

    const std::string printable = printableText(std::string_view(text.constData(), static_cast<size_t>(text.size())));

    QCOMPARE(QByteArray::fromStdString(printable), shown);
}

// Whatever comes in, what goes out is UTF-8 without a byte a terminal acts on.
void tst_PrintableText::leavesNoControlByte()
{
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    // Each lead byte followed by every continuation byte, and cut short.
    for (int lead = 0xC0; lead < 0x100; ++lead)
        for (int next = 0x80; next < 0xC0; next += 0x0F)
            everyByte += {static_cast<char>(lead), static_cast<char>(next), '\x1b'};

    const QByteArray printable = QByteArray::fromStdString(printableText(everyByte));

    // fromUtf8 puts U+FFFD for what it cannot decode, so invalid output would come back as
    // different bytes.
    QVERIFY(QString::fromUtf8(printable).toUtf8() == printable);
    for (const char byte : printable) {
        const bool kept = byte == '\n' || byte == '\t';
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and would
        // fail the comparison.
        QVERIFY2(kept || (static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7f),
                 qPrintable(QStringLiteral("byte 0x%1").arg(static_cast<unsigned char>(byte), 2, 16)));
    }
    // The loop sees single bytes and lets 0xC2 and 0x80 pass, so encoded C1 controls have to be
    // looked for as pairs.
    QVERIFY(!printable.contains("\xC2\x80") && !printable.contains("\xC2\x9B"));
}

QTEST_APPLESS_MAIN(tst_PrintableText)
#include "tst_printabletext.moc"
