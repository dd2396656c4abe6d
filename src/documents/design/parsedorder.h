#pragma once
// A source's tokens in the order the parser builds the page from them. The parser puts some
// content elsewhere than the source has it: what a table holds outside its cells (text, and
// elements with all they hold) goes before the table, and the text after </body> and </html>
// joins the text at the body's end. The engine's page has it there, so it is matched against
// the source in this order, and text the parser joins into one is taken as one.
#include <QStringView>
#include <vector>

#include "documents/design/htmltokens.h"

namespace kavrin {

// One piece of the page the parser makes: a token, or text joined from several.
struct ParsedPiece {
    int first = 0;  // its tokens: ParsedOrder::tokens[first, last)
    int last = 0;
    int begin = 0;  // where the first starts in the source
    int end = 0;    // where the last ends
    quint64 key = 0;
    quint64 loose = 0;
    bool optional = false;  // a tag the parser supplies or drops by itself
    bool text = false;
    bool moved = false;  // the parser put (some of) it elsewhere than the source has it
};

struct ParsedOrder {
    std::vector<int> tokens;  // indices into the tokens read, in the parser's order
    std::vector<ParsedPiece> pieces;
};

// `tokens` of `html` (as tokenizeHtml reads them from a place in the body outside any table).
ParsedOrder parsedOrder(QStringView html, const HtmlTokens& tokens);

}  // namespace kavrin
