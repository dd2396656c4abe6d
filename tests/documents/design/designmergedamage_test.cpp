// Write-backs real pages once came back damaged from.
#include <gtest/gtest.h>

#include "documents/design/designmerge.h"

namespace kavrin {
namespace {

// A word cut from the start of a line of no-break spaced text, after a line break: the engine
// leaves the line break's newline and the no-break space after the word; so does the source.
TEST(DesignMergeDamageTest, AWordCutAfterALineBreakKeepsTheSourcesNewline) {
    const QString source = "<dd><span class=\"code\">a&nbsp;new&nbsp;string<br>\r\ncontaining&nbsp;the&nbsp;entire</span></dd>\r\n";
    const QString loaded = "<dd><span class=\"code\">a&nbsp;new&nbsp;string<br>\ncontaining&nbsp;the&nbsp;entire</span></dd>\n";
    const QString edited = "<dd><span class=\"code\">a&nbsp;new&nbsp;string<br>\n&nbsp;the&nbsp;entire</span></dd>\n";
    EXPECT_EQ(designedSource(source, loaded, edited).toStdString(), QString(source).remove("containing").toStdString());
}

// Deleting from a heading into a grid's first cell, whose two cells start with the same text:
// the tags between come back after the heading's new text, as the source wrote them (an
// attribute without a value stays without one), not as the engine writes them.
TEST(DesignMergeDamageTest, TagsAnEditWritesAgainKeepTheSourcesSpelling) {
    QString lorem;
    for (int k = 0; k < 8; ++k) lorem += "Lorem ipsum dolor sit amet, consectetur adipiscing elit. ";
    lorem = lorem.trimmed();
    const QString cells = "<div class=\"uk-child-width-1-2@m\" uk-grid>\n<div>\n\n<div class=\"uk-margin\">" + lorem +
                          "</div>\n\n<div class=\"uk-margin\">" + lorem + "</div>\n\n</div>\n</div>\n";
    QString source = "<h1>Margin</h1>\n\n" + cells;
    source.replace("\n", "\r\n");
    const QString loaded = "<h1>Margin</h1>\n\n" + QString(cells).replace("uk-grid>", "uk-grid=\"\">");
    const QString edited = "<h1>" + lorem + "</h1>\n\n<div class=\"uk-child-width-1-2@m\" uk-grid=\"\">\n<div>\n\n"
                           "<div class=\"uk-margin\">" + lorem + "</div>\n\n</div>\n</div>\n";
    const QString written = designedSource(source, loaded, edited);
    EXPECT_TRUE(written.contains("<div class=\"uk-child-width-1-2@m\" uk-grid>")) << written.toStdString();
    EXPECT_FALSE(written.contains("uk-grid=")) << written.toStdString();
}

// A delete from a paragraph the source leaves open into the block that closed it: the view keeps
// the paragraph closed, and so does the source, or what follows the block would read as part
// of the paragraph. A paragraph the source closes gets no second end.
TEST(DesignMergeDamageTest, ADeleteIntoTheBlockThatClosedAnOpenParagraphWritesItsEnd) {
    for (const QString block : {"div", "h4"}) {
        const QString source = "<!DOCTYPE html><html><head><title>t</title></head><body>\n<p>Alpha beta gamma delta epsilon zeta.\n"
                               "<" + block + ">Section title words</" + block + ">\nLoose text after the block stays apart.\n</body></html>";
        const QString loaded = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n<p>Alpha beta gamma delta epsilon "
                               "zeta.\n</p><" + block + ">Section title words</" + block + ">\nLoose text after the block stays apart.\n"
                               "</body></html>";
        const QString edited = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n<p>Alpha beta gamma delta words</p>\n"
                               "Loose text after the block stays apart.\n</body></html>";
        EXPECT_EQ(designedSource(source, loaded, edited).toStdString(),
                  QString(source).replace("epsilon zeta.\n<" + block + ">Section title words</" + block + ">", "words</p>").toStdString());
        // The block changed in its attributes alone still ends the paragraph: nothing more is written.
        const QString aligned = QString(loaded).replace("<" + block + ">", "<" + block + " align=\"center\">");
        EXPECT_EQ(designedSource(source, loaded, aligned).toStdString(),
                  QString(source).replace("<" + block + ">", "<" + block + " align=\"center\">").toStdString());
        // The block deleted whole: the paragraph ends where it stood.
        const QString blockTags = "<" + block + ">Section title words</" + block + ">";
        EXPECT_EQ(designedSource(source, loaded, QString(loaded).remove(blockTags)).toStdString(),
                  QString(source).replace(blockTags, "</p>").toStdString());
        const QString closed = QString(source).replace("zeta.\n", "zeta.</p>\n");
        const QString closedLoaded = QString(loaded).replace("zeta.\n</p>", "zeta.</p>\n");
        const QString closedEdited = QString(edited);
        EXPECT_EQ(designedSource(closed, closedLoaded, closedEdited).toStdString(),
                  QString(closed).replace("epsilon zeta.</p>\n<" + block + ">Section title ", "").replace("words</" + block + ">", "words</p>")
                      .toStdString());
    }
}

// The last word of a paragraph left open before </body>, deleted: the text after </html> joins
// the paragraph in the view, with the line breaks between, and keeps every byte in the source.
// Joined to the word before it, it takes the line breaks it must lose, and no more.
TEST(DesignMergeDamageTest, TextAfterThePageKeepsItsLineBreakWhenTheWordBeforeTheClosingTagsGoes) {
    for (const QString word : {"C", "CUT"}) {
        const QString source = "<html><body>\r\n<p>Open para\r\n" + word + "\r\n</body>\r\n</html>\r\nTAIL text after html";
        const QString loaded = "<html><body>\n<p>Open para\n" + word + "\nTAIL text after html</p></body></html>";
        const QString edited = "<html><body>\n<p>Open para\nTAIL text after html</p></body></html>";
        EXPECT_EQ(designedSource(source, loaded, edited).toStdString(), QString(source).remove(word + "\r\n").toStdString());
        const QString joined = "<html><body>\n<p>Open para\n" + word + "TAIL text after html</p></body></html>";
        EXPECT_EQ(designedSource(source, loaded, joined).toStdString(),
                  "<html><body>\r\n<p>Open para\r\n" + word.toStdString() + "</body>\r\n</html>TAIL text after html");
    }
}

}  // namespace
}  // namespace kavrin
