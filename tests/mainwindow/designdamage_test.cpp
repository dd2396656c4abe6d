// Edits that real pages once came back damaged from: letters the page writes as references,
// links with an id split by Enter, no-break spaced text after a line break.
// Keys and clicks into the real web engine, then the source byte for byte.
#include <QApplication>
#include <QClipboard>

#include "designpage.h"

namespace kavrin::test {
namespace {

class DesignDamageTest : public DesignPageTest {
protected:
    static void waitFor(DocumentWindow* doc, const QString& shown, bool present = true) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return currentHtml(*doc->dhtm).contains(shown) == present; }, kWait))
            << shown.toStdString();
    }
};

// An e-mail address written with references for some of its letters (kept from harvesters):
// text typed, pasted from outside or copied in the page comes in as plain letters, and the
// address keeps its references.
TEST_F(DesignDamageTest, TextPutInBesideLettersWrittenAsReferencesIsWrittenPlain) {
    const QByteArray page = "<p>Write to di&#97;gr&#97;m&#64;x&#46;org, the proper way.</p>\r\n"
                            "<p>A higher &#104;ig&#104;&#101;&#114; step.</p>\r\n";
    DocumentWindow* doc = openPage(page);
    design(doc);
    QApplication::clipboard()->setText("Qzx pasted a@b.c ");
    clickBefore(doc, "proper");
    key(doc, Qt::Key_V, Qt::ControlModifier);
    waitFor(doc, "a@b.c proper");
    selectWord(doc, "higher");
    key(doc, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::clipboard()->text() == "higher"; }, kWait));
    clickBefore(doc, "step");
    key(doc, Qt::Key_V, Qt::ControlModifier);
    waitFor(doc, "higherstep");
    clickBefore(doc, "way");
    typeKeys(doc, "typed ");
    EXPECT_EQ(sourceAfterEdit(doc), "<p>Write to di&#97;gr&#97;m&#64;x&#46;org, the Qzx pasted a@b.c proper typed way.</p>\r\n"
                                    "<p>A higher &#104;ig&#104;&#101;&#114; higherstep.</p>\r\n");
}

// Enter in a link with an id (a generated manual's list of sections): both parts are links to
// the same place, but the id stays with the first, as a split block's does.
TEST_F(DesignDamageTest, EnterInALinkWithAnIdLeavesTheIdWithTheFirstPart) {
    const QByteArray page = "<UL>\r\n<LI><A ID=\"tex2html1780\"\r\n  HREF=\"node250.html\">For loops in plot</A>\r\n"
                            "<LI><A ID=\"tex2html1781\"\r\n  HREF=\"node251.html\">Title</A>\r\n</UL>\r\n";
    DocumentWindow* doc = openPage(page);
    design(doc);
    clickBefore(doc, "loops");
    const QString before = currentHtml(*doc->dhtm);
    key(doc, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return currentHtml(*doc->dhtm) != before; }, kWait));
    EXPECT_EQ(sourceAfterEdit(doc),
              QByteArray(page).replace("For loops", "For </a></li><li><a href=\"node250.html\">loops"));
}

// A word cut at the start of a line of no-break spaced text (after a line break): the word alone
// goes; the source's line break stays.
TEST_F(DesignDamageTest, AWordCutAfterALineBreakTakesTheWordAlone) {
    const QByteArray page = "<dl><dd><span class=\"code\">return&nbsp;a&nbsp;new&nbsp;string<br>\r\n"
                            "containing&nbsp;the&nbsp;entire&nbsp;wrapped&nbsp;paragraph.</span></dd></dl>\r\n";
    DocumentWindow* doc = openPage(page);
    design(doc);
    selectWord(doc, "containing");
    key(doc, Qt::Key_X, Qt::ControlModifier);
    waitFor(doc, "containing", false);
    EXPECT_EQ(sourceAfterEdit(doc), QByteArray(page).replace("containing", ""));
}

}  // namespace
}  // namespace kavrin::test
