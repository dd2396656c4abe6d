// Text the parser shows elsewhere than the source has it, edited in Design with real keys and
// clicks: the saved file has the edit where the source has that text, and nothing else changed.
#include "designpage.h"

namespace kavrin::test {
namespace {

using DesignMovedTextTest = DesignPageTest;

// Browsers show text after </html> at the end of the body.
TEST_F(DesignMovedTextTest, AWordTypedAfterTextPastTheEndOfThePageStaysAfterIt) {
    const QByteArray page = "<html>\r\n<head><title>t</title></head>\r\n<body>\r\n<p>First paragraph</p>\r\n</body>\r\n"
                            "</html>\r\nTrailing words\r\n";
    DocumentWindow* doc = openInDesign(page);
    ASSERT_TRUE(doc);
    clickBefore(doc, "words");
    QTest::keyClick(input(doc), Qt::Key_End);
    typeKeys(doc, " Qzx");
    EXPECT_EQ(savedAfterEdit(doc), QByteArray(page).replace("Trailing words", "Trailing words Qzx"));
}

// The last word before </body> deleted, on pages with text after </html> (one starting with
// the word's first letter): the word alone goes, the line breaks around the closing tags stay.
TEST_F(DesignMovedTextTest, TheLastWordBeforeTheBodysEndDeletedTakesNothingElse) {
    const QByteArray page = "<html>\r\n<body>\r\n<p>First paragraph</p>\r\nlast words\r\n</body>\r\n</html>\r\n"
                            "Trailing text\r\n";
    DocumentWindow* doc = openInDesign(page);
    ASSERT_TRUE(doc);
    selectWord(doc, "words");
    key(doc, Qt::Key_Delete);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !currentHtml(*doc->dhtm).contains("words"); }, kWait));
    EXPECT_EQ(savedAfterEdit(doc), QByteArray(page).replace("last words", "last "));

    const QByteArray alike = "<html>\r\n<body>\r\n<p>First paragraph</p>\r\nlast words</body>\r\n</html>\r\nwork\r\n";
    path = writeFile("site/alike.htm", alike);
    mainWindow->openFile(path);
    doc = activeDocument();
    design(doc);
    selectWord(doc, "words");
    key(doc, Qt::Key_Delete);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !currentHtml(*doc->dhtm).contains("words"); }, kWait));
    EXPECT_EQ(savedAfterEdit(doc), QByteArray(alike).replace("last words", "last "));
}

// Text a table holds outside its cells shows before the table.
TEST_F(DesignMovedTextTest, AWordTypedAfterTextATableHoldsOutsideItsCellsStaysInTheTable) {
    const QByteArray page = "<html>\r\n<body>\r\n<p>Before</p>\r\n<table border=1>\r\nStray words here\r\n"
                            "<tr><td>cell one</td><td>cell two</td></tr>\r\n</table>\r\n</body>\r\n</html>\r\n";
    DocumentWindow* doc = openInDesign(page);
    ASSERT_TRUE(doc);
    clickBefore(doc, "here");
    QTest::keyClick(input(doc), Qt::Key_End);
    typeKeys(doc, "Qzx");
    clickBefore(doc, "two");
    typeKeys(doc, "Zqv ");
    EXPECT_EQ(savedAfterEdit(doc),
              QByteArray(page).replace("Stray words here", "Stray words hereQzx").replace("cell two", "cell Zqv two"));
}

}  // namespace
}  // namespace kavrin::test
