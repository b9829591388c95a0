// Texts of other programs cut to a readable length.
#include <QtTest>

#include "platform/linux/text/OutsideText.h"

class tst_OutsideText final : public QObject {
    Q_OBJECT

private slots:
    void cutsLongTexts_data();
    void cutsLongTexts();
};

void tst_OutsideText::cutsLongTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    const QString full(300, QLatin1Char('a'));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("as long as allowed") << full << full;
    QTest::newRow("one character more") << full + QLatin1Char('b') << full + QStringLiteral("…");
    // Cut between the halves of a surrogate pair, the rest would not be UTF-8.
    QTest::newRow("pair across the cut") << QString(299, QLatin1Char('a')) + emoji + QLatin1Char('b')
                                         << QString(299, QLatin1Char('a')) + QStringLiteral("…");
    QTest::newRow("pair before the cut") << QString(298, QLatin1Char('a')) + emoji + QLatin1Char('b')
                                         << QString(298, QLatin1Char('a')) + emoji + QStringLiteral("…");
}

void tst_OutsideText::cutsLongTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(platform::outsideText(text)), shown);
}

QTEST_APPLESS_MAIN(tst_OutsideText)
#include "tst_outsidetext.moc"
