// Text the parser moves away from where the source has it (past the end of the page into the
// body, out of a table to before it): an edit to it in Design comes back where the source has it.
#include <gtest/gtest.h>

#include "designwait.h"
#include "documents/design/designmerge.h"
#include "documents/design/htmltokens.h"
#include "documents/design/parsedorder.h"
#include "platform/web/dhtmledit.h"

namespace kavrin {
namespace {

// The source, the engine's page as it loaded it, and an edit of that: the source with `from`
// replaced by `to` where the engine's page has `loadedFrom` replaced by `loadedTo`.
std::string merged(const QString& source, const QString& loaded, const QString& loadedFrom, const QString& loadedTo) {
    EXPECT_EQ(loaded.count(loadedFrom), 1) << loadedFrom.toStdString();
    return designedSource(source, loaded, QString(loaded).replace(loadedFrom, loadedTo)).toStdString();
}
std::string replaced(const QString& source, const QString& from, const QString& to) {
    EXPECT_EQ(source.count(from), 1) << from.toStdString();
    return QString(source).replace(from, to).toStdString();
}

// Browsers show text after </html> at the end of the body; the engine's page has it there, with
// the line breaks between the closing tags gathered in front of it.
TEST(DesignMovedTextTest, TextTypedInTextPastTheEndOfThePageStaysThere) {
    const QString source = "<html>\r\n<body>\r\n<p>First para</p>\r\n</body>\r\n</html>\r\nTrailing words\r\n";
    const QString loaded = "<html><body>\n<p>First para</p>\n\n\nTrailing words\n</body></html>";
    EXPECT_EQ(merged(source, loaded, "words\n", "wordsADDED\n"), replaced(source, "words\r\n", "wordsADDED\r\n"));
    EXPECT_EQ(merged(source, loaded, "\nTrailing", "\nADDEDTrailing"), replaced(source, "\nTrailing", "\nADDEDTrailing"));
    EXPECT_EQ(merged(source, loaded, "Trailing words", "Trailing new words"),
              replaced(source, "Trailing words", "Trailing new words"));
    // The page ends in the text, without a line break.
    const QString bare = "<html>\r\n<body>\r\n<p>First para</p>\r\n</body>\r\n</html>\r\nTrailing words";
    const QString bareLoaded = "<html><body>\n<p>First para</p>\n\n\nTrailing words</body></html>";
    EXPECT_EQ(merged(bare, bareLoaded, "words</body>", "words ADDED</body>"), bare.toStdString() + " ADDED");
    // All the page deleted: the text goes, the closing tags stay on their lines.
    EXPECT_EQ(merged(source, loaded, "\n<p>First para</p>\n\n\nTrailing words\n", ""), "<html>\r\n<body></body>\r\n</html>");
    // A paragraph typed after it.
    EXPECT_EQ(merged(bare, bareLoaded, "words</body>", "words<p>More</p></body>"), bare.toStdString() + "<p>More</p>");
}

// The last word before </body> deleted, or the last word of the text after </html>: the
// engine's page has the line breaks around the closing tags gathered into one run with the
// spaces before the word, and the source keeps each where it stands.
TEST(DesignMovedTextTest, AWordDeletedBeforeTheClosingTagsTakesNoLineBreakWithIt) {
    const QString source = "<html>\r\n<body>\r\n<p>First para</p>\r\nsome words\r\n</body>\r\n</html>\r\nTrailing text\r\n";
    const QString loaded = "<html><body>\n<p>First para</p>\nsome words\n\n\nTrailing text\n</body></html>";
    EXPECT_EQ(merged(source, loaded, "some words", "some "), replaced(source, "some words", "some "));
    EXPECT_EQ(merged(source, loaded, "Trailing text", "Trailing "), replaced(source, "Trailing text", "Trailing "));
    const QString tight = "<html>\r\n<body>\r\n<p>First para</p>\r\nsome words</body>\r\n</html>\r\nTrailing text\r\n";
    const QString tightLoaded = "<html><body>\n<p>First para</p>\nsome words\n\nTrailing text\n</body></html>";
    EXPECT_EQ(merged(tight, tightLoaded, "some words", "some "), replaced(tight, "some words", "some "));
    // The text after </html> starts with the letter the word deleted does.
    const QString alike = "<html>\r\n<body>\r\n<p>First para</p>\r\nsome words\r\n</body>\r\n</html>\r\nwork\r\n";
    const QString alikeLoaded = "<html><body>\n<p>First para</p>\nsome words\n\n\nwork\n</body></html>";
    EXPECT_EQ(merged(alike, alikeLoaded, "some words", "some "), replaced(alike, "some words", "some "));
}

// Text inside a table but outside its cells shows before the table, and the engine's page has
// it there; the source keeps it in the table.
TEST(DesignMovedTextTest, TextTypedInTextATableHoldsOutsideItsCellsStaysInTheTable) {
    const QString source = "<html>\r\n<body>\r\n<table border=1>\r\nStray words here\r\n<tr><td>cell</td></tr>\r\n"
                           "</table>\r\n</body>\r\n</html>\r\n";
    const QString loaded = "<html><body>\n\nStray words here\n<table border=\"1\"><tbody><tr><td>cell</td></tr>\n"
                           "</tbody></table>\n\n\n</body></html>";
    EXPECT_EQ(merged(source, loaded, "here\n", "hereADDED\n"), replaced(source, "here\r\n", "hereADDED\r\n"));
    EXPECT_EQ(merged(source, loaded, "\nStray", "\nADDEDStray"), replaced(source, "\nStray", "\nADDEDStray"));
    EXPECT_EQ(merged(source, loaded, "Stray words", "Stray new words"), replaced(source, "Stray words", "Stray new words"));
    EXPECT_EQ(merged(source, loaded, "words here", "here"), replaced(source, "words here", "here"));
    // All of it deleted: the table stays as it was around it.
    EXPECT_EQ(merged(source, loaded, "Stray words here", ""), replaced(source, "\r\nStray words here", ""));

    // Without line breaks around it, where nothing but tags stands beside it.
    const QString tight = "<html><body><table>Stray words here<tr><td>cell</td></tr></table></body></html>";
    const QString tightLoaded = "<html><body>Stray words here<table><tbody><tr><td>cell</td></tr></tbody></table></body></html>";
    EXPECT_EQ(merged(tight, tightLoaded, "here<table>", "hereADDED<table>"), replaced(tight, "here<tr>", "hereADDED<tr>"));
    EXPECT_EQ(merged(tight, tightLoaded, "<body>Stray", "<body>ADDEDStray"),
              replaced(tight, "<table>Stray", "<table>ADDEDStray"));
    EXPECT_EQ(merged(tight, tightLoaded, "Stray words here", ""), replaced(tight, "Stray words here", ""));
}

// Text and elements between rows: the parser takes them all out to before the table, one after
// the other. Each edit lands in its own place, also when a cell before them in the source
// changes in the same session.
TEST(DesignMovedTextTest, EditsOfTextBetweenRowsAndOfTheCellsLandEachInItsPlace) {
    const QString source = "<html><body><p>x</p><table><tr><td>a</td></tr>late <b>bold</b> text<tr><td>b</td></tr>"
                           "</table><p>after</p></body></html>";
    const QString loaded = "<html><body><p>x</p>late <b>bold</b> text<table><tbody><tr><td>a</td></tr><tr><td>b</td></tr>"
                           "</tbody></table><p>after</p></body></html>";
    EXPECT_EQ(merged(source, loaded, " text<", " textADDED<"), replaced(source, " text<", " textADDED<"));
    EXPECT_EQ(merged(source, loaded, "bold</b>", "boldest</b>"), replaced(source, "bold</b>", "boldest</b>"));
    EXPECT_EQ(merged(source, loaded, "late <b>bold</b> text<table><tbody><tr><td>a</td>",
                     "lateX <b>bold</b> text<table><tbody><tr><td>aY</td>"),
              replaced(source, "<td>a</td></tr>late ", "<td>aY</td></tr>lateX "));
    EXPECT_EQ(merged(source, loaded, "<td>b</td>", "<td>bZ</td>"), replaced(source, "<td>b</td>", "<td>bZ</td>"));
    EXPECT_EQ(merged(source, loaded, "<p>after", "<p>more after"), replaced(source, "<p>after", "<p>more after"));
}

// Text among the rows of a long table, far from where the engine's page has it: the write-back
// reads on to the table's end to find it.
TEST(DesignMovedTextTest, TextFarDownALongTableIsFoundWhereTheSourceHasIt) {
    QString rows;
    for (int i = 0; i < 60; ++i) rows += QString("<tr><td>row %1 cell</td><td>more</td></tr>\r\n").arg(i);
    const QString loadedRows = QString(rows).replace("\r\n", "\n");
    const QString source = "<html>\r\n<body>\r\n<p>Before</p>\r\n<table border=1>\r\n" + rows + "Stray words here\r\n" +
                           rows + "</table>\r\n<p>After</p>\r\n</body>\r\n</html>\r\n";
    const QString loaded = "<html><body>\n<p>Before</p>\n\nStray words here\n<table border=\"1\"><tbody>" + loadedRows +
                           loadedRows + "</tbody></table>\n<p>After</p>\n\n\n</body></html>";
    EXPECT_EQ(merged(source, loaded, "here\n", "hereADDED\n"), replaced(source, "here\r\n", "hereADDED\r\n"));
    EXPECT_EQ(merged(source, loaded, "<p>Before", "<p>Just before"), replaced(source, "<p>Before", "<p>Just before"));
    EXPECT_EQ(merged(source, loaded, "<p>After", "<p>Just after"), replaced(source, "<p>After", "<p>Just after"));
}

// What the parser makes of a source, read in the order it builds the page, reads as the engine's
// page does: the same tags and the same text, piece by piece, whatever a table holds outside
// its cells (text, elements, comments, nested tables, cells left open) and whatever follows the
// end of the page.
TEST(DesignMovedTextTest, TheParsersOrderReadsAsTheEnginesPage) {
    DhtmlEdit edit;
    edit.resize(500, 400);
    edit.show();
    const QStringList pages{
        "<html>\r\n<body>\r\n<p>First</p>\r\n</body>\r\n</html>\r\nTrailing words\r\n",
        "<p>x</p>\r\n<table>\r\n  Stray\r\n  <tr><td>a<td>b</tr>\r\n  more <b>bold <i>it</i></b> words <br>\r\n"
        "  <!-- note -->\r\n  <tr><td>c</td></tr>\r\n</table>\r\n<p>after</p>",
        "<table><tr><td><table>inner<tr><td>deep</td></tr></table>cell</td></tr>outer<tr><td>z</td></tr></table>",
        "<table><tr><td>a</td></tr><div>block <span>in</span> it</div><tr><td>b</td></tr></table>",
        "<table><input type=hidden name=h><tr><td>a</td></tr><input type=text name=t>text</table>",
        "<table><tr><td>a</td></tr><p>para</table><table>second<tr><td>b</td></tr></table>",
        "<table><caption>cap</caption><colgroup><col></colgroup>words<tbody><tr><th>h</th></tr></table>",
    };
    for (const QString& page : pages) {
        edit.setDocumentHTML(page);
        ASSERT_TRUE(test::waitDesignReady(edit));
        const QString loaded = edit.loadedHTML();
        // Text of spaces alone aside: the engine's page has line breaks of its own.
        std::vector<quint64> expected;
        for (const HtmlToken& t : tokenizeHtml(loaded)) {
            if ((t.flags & HtmlToken::Optional) || t.kind == HtmlToken::Doctype) continue;
            if (t.kind == HtmlToken::Text && loaded.mid(t.begin, t.end - t.begin).trimmed().isEmpty()) continue;
            expected.push_back(t.key);
        }
        const HtmlTokens tokens = tokenizeHtml(page);
        const ParsedOrder order = parsedOrder(page, tokens);
        std::vector<quint64> got;
        for (const ParsedPiece& p : order.pieces) {
            if (p.optional) continue;
            const HtmlToken& t = tokens[size_t(order.tokens[size_t(p.first)])];
            if (p.text && p.last - p.first == 1 && page.mid(t.begin, t.end - t.begin).trimmed().isEmpty()) continue;
            got.push_back(p.key);
        }
        EXPECT_EQ(got, expected) << page.toStdString() << "\n" << loaded.toStdString();
    }
}

}  // namespace
}  // namespace kavrin
