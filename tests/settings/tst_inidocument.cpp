#include <QStringEncoder>
#include <QTest>

#include "platform/linux/settings/IniDocument.h"

using platform::IniDocument;

namespace {

QByteArray utf16LittleEndian(const QByteArray& text)
{
    return QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(QString::fromUtf8(text));
}

}  // namespace

class tst_IniDocument final : public QObject {
    Q_OBJECT

private slots:
    void gracePeriod_data();
    void gracePeriod();
};

void tst_IniDocument::gracePeriod_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("read");  // "Grace Period" of [Settings]; "no text" when it is none

    const QByteArray stored = "[Settings]\nGrace Period=25\n";
    QTest::newRow("UTF-16") << utf16LittleEndian(stored) << QByteArray("25");
    // What `echo >> Torpora.ini` makes of a UTF-16 file: one byte too many.
    QTest::newRow("UTF-16 of an odd length") << utf16LittleEndian(stored) + '\n' << QByteArray("no text");
    QTest::newRow("an unclosed header after the section")
        << QByteArray("[Settings]\nGrace Period=1\n[Other\nGrace Period=5\n") << QByteArray("1");
}

// What is no text is not read, so that a save leaves it as it is; a header
// without its bracket still ends the section before it.
void tst_IniDocument::gracePeriod()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, read);

    const std::optional<IniDocument> document = IniDocument::parse(bytes);
    if (read == "no text") {
        QVERIFY(!document);
        return;
    }
    QVERIFY(document);
    QCOMPARE(document->value("Settings", "Grace Period"), std::optional<std::string>(read.toStdString()));
}

QTEST_GUILESS_MAIN(tst_IniDocument)
#include "tst_inidocument.moc"
