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

}  // namespace
}  // namespace kavrin
