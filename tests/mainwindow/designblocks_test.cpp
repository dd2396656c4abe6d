// Edits in the design view that change blocks: a deletion into preformatted text, the list
// buttons, Enter in a list. Keys, clicks and toolbar buttons as a person gives them; the file as
// saved, byte for byte.
#include <QComboBox>
#include <QToolButton>

#include "designpage.h"
#include "platform/forms/toolbar.h"

namespace kavrin::test {
namespace {

class DesignBlocksTest : public DesignPageTest {
protected:
    // Waits until the page's HTML holds `shows`.
    static void pageShows(DocumentWindow* doc, const QString& shows) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return currentHtml(*doc->dhtm).contains(shows); }, kWait))
            << currentHtml(*doc->dhtm).toStdString();
    }

    // A click on a button of the colour toolbar, as a person gives it.
    void clickColorBar(const QString& key) {
        QWidget* button = mainWindow->tbrColor->widgetForAction(mainWindow->tbrColor->button(key));
        ASSERT_TRUE(button && button->isEnabled()) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

// A selection from a heading (or a paragraph) into preformatted text, deleted: the rest of the
// selection's last line joins the first block, and the lines after it stay preformatted, each on
// its own line, in the block as it was; an element the line break stood in is split there.
TEST_F(DesignBlocksTest, DeletingIntoPreformattedTextJoinsItsFirstLineAloneAndTheOtherLinesStay) {
    const QByteArray page = "<h2>Getting started</h2>\r\n<pre class=\"code\">first line\r\nsecond line\r\nthird line</pre>\r\n"
                            "<p>Intro words</p>\r\n<pre><b>bold\r\nstill</b> rest\r\nlast</pre>\r\n";
    DocumentWindow* doc = openPage(page);
    design(doc);
    selectBetween(doc, "started", "line", "started\nfirst ");
    key(doc, Qt::Key_Delete);
    pageShows(doc, "Getting line</h2>");
    selectBetween(doc, "words", "old", "words\n\nb");
    key(doc, Qt::Key_Backspace);
    pageShows(doc, "Intro <b>old</b></p>");
    EXPECT_EQ(savedAfterEdit(doc), QByteArray(page)
                                       .replace("started</h2>\r\n<pre class=\"code\">first line\r\n", "line</h2>\r\n<pre class=\"code\">")
                                       .replace("words</p>\r\n<pre><b>bold\r\nstill", "<b>old</b></p>\r\n<pre><b>still"));
}

// Backspace at the start of preformatted text brings its first line alone to the end of the
// paragraph before it.
TEST_F(DesignBlocksTest, BackspaceAtTheStartOfPreformattedTextJoinsItsFirstLineAlone) {
    const QByteArray page = "<p>Run this:</p>\r\n<pre>make\r\nmake install\r\n</pre>\r\n";
    DocumentWindow* doc = openPage(page);
    design(doc);
    clickBefore(doc, "make");
    key(doc, Qt::Key_Backspace);
    pageShows(doc, "this:make</p>");
    EXPECT_EQ(savedAfterEdit(doc), "<p>Run this:make</p>\r\n<pre>make install\r\n</pre>\r\n");
}

// The list buttons on a paragraph make it the list's item where it stood, never a list inside a
// paragraph; a heading goes into the item whole; a box of the page's gets the list inside it.
TEST_F(DesignBlocksTest, TheListButtonsMakeTheParagraphTheItemOfAListWhereItStood) {
    const QByteArray page = "<h1>Title</h1>\r\n<p>First point</p>\r\n<p class=\"x\">Second point</p>\r\n"
                            "<div class=\"box\">Boxed text</div>\r\n<h3>Small heading</h3>\r\n<p>End</p>\r\n";
    DocumentWindow* doc = openPage(page);
    design(doc);
    clickBefore(doc, "point");
    clickColorBar("ul");
    pageShows(doc, "<ul><li>First point</li></ul>");
    clickBefore(doc, "Second");
    clickColorBar("ol");
    pageShows(doc, "<ol><li class=\"x\">Second point</li></ol>");
    clickBefore(doc, "text");
    clickColorBar("ul");
    pageShows(doc, "<ul><li>Boxed text</li></ul>");
    clickBefore(doc, "heading");
    clickColorBar("ol");
    pageShows(doc, "<ol><li><h3>");
    // The format box's list names make the same list.
    clickBefore(doc, "End");
    mainWindow->cboFormat->setCurrentText("Directory List");
    mainWindow->cboFormat_Click();
    pageShows(doc, "<dir><li>End</li></dir>");
    const QByteArray saved = savedAfterEdit(doc);
    EXPECT_EQ(saved, "<h1>Title</h1>\r\n<ul><li>First point</li></ul>\r\n<ol><li class=\"x\">Second point</li></ol>\r\n"
                     "<div class=\"box\"><ul><li>Boxed text</li></ul></div>\r\n<ol><li><h3>Small heading</h3></li></ol>\r\n"
                     "<dir><li>End</li></dir>\r\n");
    EXPECT_FALSE(saved.contains("<p><ul>") || saved.contains("<p><ol>"));
}

// Paragraphs selected together become one list, an item each; a paragraph made a list next to one
// of its kind, before it or after it, becomes one of its items, so that the numbering runs on.
TEST_F(DesignBlocksTest, ParagraphsSelectedTogetherBecomeOneListAndAListNextToOneOfItsKindJoinsIt) {
    const QByteArray page = "<p>Alpha one</p>\r\n<p>Beta two</p>\r\n<p>Gamma three</p>\r\n<p>Delta four</p>\r\n"
                            "<ul>\r\n<li>five</li>\r\n</ul>\r\n<p>Six</p>\r\n";
    DocumentWindow* doc = openPage(page);
    design(doc);
    selectBetween(doc, "one", "two", "one\n\nBeta ");
    clickColorBar("ol");
    pageShows(doc, "<ol><li>Alpha one</li>\n<li>Beta two</li></ol>");
    clickBefore(doc, "three");
    clickColorBar("ol");
    pageShows(doc, "<li>Gamma three</li></ol>");
    clickBefore(doc, "four");
    clickColorBar("ul");
    pageShows(doc, "<ul><li>Delta four</li>");
    clickBefore(doc, "Six");
    clickColorBar("ul");
    pageShows(doc, "<li>Six</li></ul>");
    EXPECT_EQ(savedAfterEdit(doc), "<ol><li>Alpha one</li>\r\n<li>Beta two</li>\r\n<li>Gamma three</li></ol>\r\n"
                                   "<ul><li>Delta four</li>\r\n<li>five</li>\r\n<li>Six</li></ul>\r\n");
}

// A selection from a paragraph into a list: the paragraph joins the list as its first item.
TEST_F(DesignBlocksTest, ASelectionFromAParagraphIntoAListMakesTheParagraphItsFirstItem) {
    const QByteArray page = "<p>Para one</p>\r\n<ul>\r\n<li>item two</li>\r\n</ul>\r\n";
    DocumentWindow* doc = openPage(page);
    design(doc);
    selectBetween(doc, "one", "two", "one\n\nitem ");
    clickColorBar("ul");
    pageShows(doc, "<li>Para one</li>");
    EXPECT_EQ(savedAfterEdit(doc), "<ul><li>Para one</li>\r\n<li>item two</li>\r\n</ul>\r\n");
}

// In a list, its own button gives the items the caret is in back as the blocks they were, the
// items around them staying lists of their own; the other button changes the list's kind.
TEST_F(DesignBlocksTest, TheListsOwnButtonGivesTheBlocksBackAndTheOtherChangesItsKind) {
    const QByteArray page = "<p class=\"x\">First point</p>\r\n<h3>Small heading</h3>\r\n<p>Body</p>\r\n"
                            "<ol>\r\n<li>one</li>\r\n<li>two</li>\r\n<li>three</li>\r\n</ol>\r\n";
    DocumentWindow* doc = openPage(page);
    design(doc);
    clickBefore(doc, "point");
    clickColorBar("ul");
    pageShows(doc, "<ul><li class=\"x\">First point</li></ul>");
    clickColorBar("ul");
    pageShows(doc, "<p class=\"x\">First point</p>");
    clickBefore(doc, "heading");
    clickColorBar("ol");
    pageShows(doc, "<ol><li><h3>Small heading</h3></li></ol>");
    clickColorBar("ol");
    pageShows(doc, "\n<h3>Small heading</h3>");
    clickBefore(doc, "two");
    clickColorBar("ol");
    pageShows(doc, "<p>two</p>");
    clickBefore(doc, "one");
    clickColorBar("ul");
    pageShows(doc, "<li>one</li></ul>");
    EXPECT_EQ(savedAfterEdit(doc), "<p class=\"x\">First point</p>\r\n<h3>Small heading</h3>\r\n<p>Body</p>\r\n"
                                   "<ul>\r\n<li>one</li></ul>\r\n<p>two</p>\r\n<ol><li>three</li>\r\n</ol>\r\n");
}

// The line break that holds a new empty line open (after Enter in a list item, after Shift+Enter
// at the end of a paragraph) goes once a word is typed on the line; a line break between two
// lines of text stays.
TEST_F(DesignBlocksTest, AWordTypedOnANewLineTakesThePlaceOfTheLineBreakThatHeldItOpen) {
    const QByteArray page = "<ul>\r\n<li>one</li>\r\n<li>two\r\n</li>\r\n</ul>\r\n<p>last line</p>\r\n<p>a<br><br>b</p>\r\n";
    DocumentWindow* doc = openPage(page);
    design(doc);
    clickBefore(doc, "one");
    key(doc, Qt::Key_End);
    key(doc, Qt::Key_Return);
    typeKeys(doc, "Qzx");
    clickBefore(doc, "two");
    key(doc, Qt::Key_End);
    key(doc, Qt::Key_Return);
    typeKeys(doc, "Vwy");
    clickBefore(doc, "line");
    key(doc, Qt::Key_End);
    key(doc, Qt::Key_Return, Qt::ShiftModifier);
    typeKeys(doc, "Z");
    clickBefore(doc, "b");
    key(doc, Qt::Key_Left);
    typeKeys(doc, "Mid");
    const QByteArray saved = savedAfterEdit(doc);
    EXPECT_EQ(saved, QByteArray(page)
                         .replace("<li>one</li>", "<li>one</li><li>Qzx</li>")
                         .replace("<li>two\r\n</li>", "<li>two</li><li>Vwy\r\n</li>")
                         .replace("last line</p>", "last line<br>Z</p>")
                         .replace("a<br><br>b", "a<br>Mid<br>b"));
}

}  // namespace
}  // namespace kavrin::test
