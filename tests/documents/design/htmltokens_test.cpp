// The tokenizer on what a page may hold besides well-formed HTML.
#include <gtest/gtest.h>

#include <memory>

#include "documents/design/htmltokens.h"

namespace kavrin {
namespace {

// The text in a buffer of exactly its size, so that a read past its end is one past memory the
// sanitized build watches.
struct ExactText {
    explicit ExactText(QStringView text) : data(new char16_t[size_t(text.size())]), size(text.size()) {
        std::copy(text.utf16(), text.utf16() + text.size(), data.get());
    }
    QStringView view() const { return QStringView(data.get(), size); }
    std::unique_ptr<char16_t[]> data;
    qsizetype size;
};

// A tag name holding U+0000 is a name of its own, never the known name before it, and is read
// within the page (and within the table of known names).
TEST(HtmlTokensTest, ATagNameHoldingANulIsNoKnownTag) {
    for (const QStringView page : {QStringView(u"<p\0a>", 5), QStringView(u"<p\0>x</p\0>", 10),
                                   QStringView(u"<title\0>x</title>", 17), QStringView(u"<br\0\0\0\0\0\0>", 10)}) {
        const ExactText text(page);
        const HtmlTokens tokens = tokenizeHtml(text.view());
        ASSERT_FALSE(tokens.empty());
        EXPECT_EQ(tokens.front().kind, HtmlToken::StartTag);
        // Neither an optional <p> nor a title whose text runs to its end tag.
        EXPECT_EQ(tokens.front().flags & HtmlToken::Optional, 0);
        EXPECT_EQ(tokens.front().end, int(page.indexOf(u'>')) + 1);
        EXPECT_NE(tokens.front().loose, tokenizeHtml(u"<p>").front().loose);
    }
    EXPECT_EQ(htmlTagRole(QStringView(u"p\0", 2)), HtmlTagRole::Inline);
    EXPECT_EQ(htmlTagRole(QStringView(u"div\0", 4)), HtmlTagRole::Inline);
    EXPECT_EQ(htmlTagRole(u"div"), HtmlTagRole::Block);
    EXPECT_FALSE(htmlTagVoid(QStringView(u"br\0", 3)));
    EXPECT_TRUE(htmlTagVoid(u"br"));
}

}  // namespace
}  // namespace kavrin
