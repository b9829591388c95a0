/*
 * Checks the conversion of an RTF document into an HTML page by passing text through the reader
 * and on to the writer. Short pieces are wrapped into a whole document and the page's body is
 * compared character for character, while malformed documents must make the reader throw. The real
 * guide is then converted and compared with its own source by counting and searching, so its
 * wording can change without the test.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <stdexcept>

#include "HtmlWriter.h"
#include "RtfReader.h"

namespace {

// A document around body, with the fixed-pitch face the guide declares as font 1.
std::string document(const QString& body)
{
    // Sizes are in half-points: \fs22 is 11 point body text, against 20 and 15 point for the \fs40
    // and \fs30 headings below.
    return ("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
            "{\\info{\\title Guide}}\\pard\\f0\\fs22 "
            + body + "}")
        .toStdString();
}

// What the page's body holds, without the head and the page's frame.
QString bodyOf(const std::string& rtf)
{
    const QString page = QString::fromStdString(helpgen::writeHtml(helpgen::RtfReader::read(rtf)));
    // 7 is the length of "<body>\n", so the result starts at the first element.
    const qsizetype start = page.indexOf("<body>\n") + 7;
    return page.mid(start, page.indexOf("</body>") - start);
}

}  // namespace

class tst_HelpPage final : public QObject {
    Q_OBJECT

private slots:
    void piecesOfTheDocument_data();
    void piecesOfTheDocument();
    void brokenDocumentsAreRefused_data();
    void brokenDocumentsAreRefused();
    void theGuideKeepsItsTextAndStructure();
};

void tst_HelpPage::piecesOfTheDocument_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("html");

    // clang-format off
    QTest::newRow("styles") << R"(A {\b bold}, {\i slanted} and {\f1 fixed} word.\par)"
                            << "<p>A <b>bold</b>, <i>slanted</i> and <code>fixed</code> word.</p>\n";
    // The first space after \b0 only ends the control word; the second is text, hence " off" with
    // one space.
    QTest::newRow("switched off") << R"(\b on\b0  off\par)" << "<p><b>on</b> off</p>\n";
    QTest::newRow("headings by size") << R"({\fs40 Title\par}{\fs30\b Part\par}Text\par)"
                                      << "<h1>Title</h1>\n<h2>Part</h2>\n<p>Text</p>\n";
    QTest::newRow("markup in the text") << R"(a <b> & "c" \{d\} \\e\par)"
                                        << "<p>a &lt;b&gt; &amp; &quot;c&quot; {d} \\e</p>\n";
    QTest::newRow("code page and unicode") << R"(caf\'e9 \'93q\'94 \u8364?\par)"
                                           << "<p>caf\u00e9 \u201cq\u201d \u20ac</p>\n";
    QTest::newRow("term and its meaning") << R"(\pard\li360{\b Term}\tab meaning\par)"
                                          << "<p class=\"indented\"><b>Term</b><span class=\"tab\"></span>meaning</p>\n";
    // The bullet and its tab vanish into the list item, and neighbouring items share one list
    // until a paragraph without a bullet ends it.
    QTest::newRow("bullets") << R"(\bullet\tab one\par\bullet\tab two\par\pard after\par)"
                             << "<ul>\n<li>one</li>\n<li>two</li>\n</ul>\n<p>after</p>\n";
    // The bold cells of the first row come out as th without an inner b element.
    QTest::newRow("table") << R"(\trowd\cellx1\cellx2\pard\intbl\b A\b0\cell\b B\b0\cell\row)"
                              R"(\trowd\cellx1\cellx2\pard\intbl 1\cell {\f1 x}\cell\row\pard after\par)"
                           << "<table>\n<tr><th>A</th><th>B</th></tr>\n<tr><td>1</td><td><code>x</code></td></tr>\n"
                              "</table>\n<p>after</p>\n";
    QTest::newRow("ignored groups") << R"({\*\generator x;}{\colortbl;\red1;}shown\par)" << "<p>shown</p>\n";
    // clang-format on
}

void tst_HelpPage::piecesOfTheDocument()
{
    QFETCH(QString, rtf);
    QFETCH(QString, html);
    QCOMPARE(bodyOf(document(rtf)), html);
}

void tst_HelpPage::brokenDocumentsAreRefused_data()
{
    QTest::addColumn<QString>("rtf");
    // The inner group closes, the outer one does not.
    QTest::newRow("unclosed group") << R"({\rtf1 {\b text\par})";
    QTest::newRow("closing too often") << R"({\rtf1 text}})";
    QTest::newRow("bad hex escape") << R"({\rtf1 \'zz})";
}

void tst_HelpPage::brokenDocumentsAreRefused()
{
    QFETCH(QString, rtf);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, helpgen::RtfReader::read(rtf.toStdString()));
}

void tst_HelpPage::theGuideKeepsItsTextAndStructure()
{
    QFile source(TORPORA_HELP_SOURCE);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QString rtf = QString::fromLatin1(source.readAll());
    const QString page = QString::fromStdString(helpgen::writeHtml(helpgen::RtfReader::read(rtf.toStdString())));

    QVERIFY(page.contains("<title>Torpora Help</title>"));
    // Every heading of the document is one of the page.
    static const QRegularExpression heading(R"(\\fs30\\b\\cf2 ([^\\]+)\\par)");
    QStringList headings;
    for (const QRegularExpressionMatch& match : heading.globalMatch(rtf))
        headings << match.captured(1);
    // Keeps the loop below from passing on an empty list if the pattern stops matching.
    QVERIFY(headings.size() > 5);
    for (const QString& each : headings)
        QVERIFY2(page.contains("<h2>" + each.toHtmlEscaped() + "</h2>"), qPrintable(each));
    // Both tables, whole: the exit statuses and the nine settings, a row of the page for each of the document.
    QCOMPARE(page.count("<table>"), 2);
    // \trowd, which begins a row, is not counted, as its backslash is followed by a t.
    QCOMPARE(page.count("<tr>"), rtf.count(QStringLiteral("\\row")));
    // Nothing of the document format shows through.
    const QString body = page.mid(page.indexOf("<body>"));
    // Holds while the guide's own text has no backslash or brace, since escaped ones do reach the
    // page.
    QVERIFY(!body.contains('\\'));
    QVERIFY(!body.contains('{'));
}

QTEST_MAIN(tst_HelpPage)
#include "tst_helppage.moc"
