#include "documents/design/parsedorder.h"

#include <QString>
#include <algorithm>
#include <initializer_list>

namespace kavrin {

namespace {

// A tag's lower-case name, when it is short enough to be one the parser treats apart.
struct TagName {
    char16_t chars[12];
    int length = 0;

    TagName(QStringView html, const HtmlToken& t) {
        int i = t.begin + (t.kind == HtmlToken::EndTag ? 2 : 1);
        for (; i < t.end && length <= 10; ++i) {
            char16_t c = html[i].unicode();
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'/' || c == u'>') break;
            if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
            chars[length++] = c;
        }
        if (length > 10) length = 0;
    }
    QStringView view() const { return QStringView(chars, length); }
    bool is(const char* name) const {
        int k = 0;
        for (; name[k]; ++k)
            if (k >= length || chars[k] != char16_t(name[k])) return false;
        return k == length;
    }
    bool in(std::initializer_list<const char*> names) const {
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return is(n); });
    }
};

bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// Tags that keep their place in a table, and those that open or close a part of it.
bool tablePart(const TagName& n) { return n.in({"caption", "colgroup", "col", "tbody", "thead", "tfoot", "tr", "td", "th", "table"}); }
bool cellLike(const TagName& n) { return n.in({"td", "th", "caption"}); }
bool staysInTable(QStringView html, const HtmlToken& t, const TagName& n) {
    if (n.in({"script", "style", "template", "form"})) return true;
    // A hidden input is the one element the parser keeps where a table has it.
    if (!n.is("input")) return false;
    const QString tag = html.mid(t.begin, t.end - t.begin).toString().toLower().remove(u'"').remove(u'\'');
    return tag.contains(QStringLiteral("type=hidden"));
}

enum class Frame : quint8 { Table, Cell, Foster };

struct Open {
    Frame kind;
    int table;  // the <table> token whose content this is
    TagName name;
    int depth = 1;  // of a fostered element: how many of its name are open in it
};

// For each token, the <table> token it goes before, or -1 where it stays.
std::vector<int> fosterTargets(QStringView html, const HtmlTokens& tokens) {
    const int n = int(tokens.size());
    std::vector<int> target(size_t(n), -1);
    std::vector<Open> open;
    const auto top = [&]() -> Open* { return open.empty() ? nullptr : &open.back(); };
    const auto popTo = [&](Frame kind) {
        while (!open.empty() && open.back().kind != kind) open.pop_back();
    };
    for (int i = 0; i < n; ++i) {
        const HtmlToken& t = tokens[size_t(i)];
        Open* o = top();
        if (t.kind == HtmlToken::Text) {
            if (!o || o->kind == Frame::Cell) continue;
            if (o->kind == Frame::Foster) {
                target[size_t(i)] = o->table;
                continue;
            }
            // Spaces alone stay in the table; any other text goes before it, spaces and all.
            if (t.flags & HtmlToken::Raw) continue;
            const QStringView text = html.mid(t.begin, t.end - t.begin);
            if (std::any_of(text.begin(), text.end(), [](QChar c) { return !isSpace(c); })) target[size_t(i)] = o->table;
            continue;
        }
        if (t.kind == HtmlToken::Comment || t.kind == HtmlToken::Ignored) {
            if (o && o->kind == Frame::Foster) target[size_t(i)] = o->table;
            continue;
        }
        if (t.kind != HtmlToken::StartTag && t.kind != HtmlToken::EndTag) continue;
        const TagName name(html, t);
        if (t.kind == HtmlToken::EndTag) {
            if (name.is("table")) {
                if (std::none_of(open.cbegin(), open.cend(), [](const Open& f) { return f.kind == Frame::Table; })) continue;
                popTo(Frame::Table);
                open.pop_back();
                continue;
            }
            if (!o) continue;
            if (o->kind == Frame::Cell) {
                if (cellLike(name) || name.in({"tr", "tbody", "thead", "tfoot"})) open.pop_back();
                continue;
            }
            // In a table, the end of a part of it the parser ignores; other ends go with
            // the element they close.
            if (o->kind == Frame::Foster && !tablePart(name) && !name.in({"body", "html"})) {
                target[size_t(i)] = o->table;
                if (name.view() == o->name.view() && --o->depth == 0) open.pop_back();
            }
            continue;
        }
        // A start tag.
        if (o && o->kind == Frame::Cell && tablePart(name) && !name.is("table")) {
            open.pop_back();
            o = top();
        }
        // Elements moved out of a table are still read as in the table: its parts close them.
        if (o && o->kind == Frame::Foster && tablePart(name)) {
            popTo(Frame::Table);
            o = top();
        }
        if (!o || o->kind == Frame::Cell) {
            if (name.is("table")) open.push_back({Frame::Table, i, name});
            continue;
        }
        if (o->kind == Frame::Foster) {
            target[size_t(i)] = o->table;
            if (name.view() == o->name.view()) ++o->depth;
            continue;
        }
        // Directly in a table.
        if (name.is("table")) {
            // A table opened in a table closes it first.
            open.pop_back();
            open.push_back({Frame::Table, i, name});
        } else if (cellLike(name)) {
            open.push_back({Frame::Cell, o->table, name});
        } else if (!tablePart(name) && !staysInTable(html, t, name)) {
            const int table = o->table;
            target[size_t(i)] = table;
            if (!htmlTagVoid(name.view())) open.push_back({Frame::Foster, table, name});
        }
    }
    return target;
}

// Tokens that make nothing of the page, so that the text on either side of them is one.
bool dropped(QStringView html, const HtmlToken& t) {
    if (t.kind == HtmlToken::Ignored) return true;
    return t.kind == HtmlToken::EndTag && TagName(html, t).in({"body", "html"});
}

bool joinable(const HtmlToken& t) { return t.kind == HtmlToken::Text && !(t.flags & (HtmlToken::Raw | HtmlToken::Pre)); }

}  // namespace

ParsedOrder parsedOrder(QStringView html, const HtmlTokens& tokens) {
    const int n = int(tokens.size());
    const std::vector<int> target = fosterTargets(html, tokens);
    // What goes before each table, as linked lists in the source's order.
    std::vector<int> head(size_t(n), -1);
    std::vector<int> tail(size_t(n), -1);
    std::vector<int> next(size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        const int t = target[size_t(i)];
        if (t < 0) continue;
        (head[size_t(t)] < 0 ? head[size_t(t)] : next[size_t(tail[size_t(t)])]) = i;
        tail[size_t(t)] = i;
    }
    std::vector<int> order;
    order.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        if (target[size_t(i)] >= 0) continue;
        for (int j = head[size_t(i)]; j >= 0; j = next[size_t(j)]) order.push_back(j);
        order.push_back(i);
    }

    ParsedOrder out;
    out.tokens.reserve(order.size());
    out.pieces.reserve(order.size());
    std::vector<int> held;  // tokens that make nothing, met while text may still go on
    QString joined;
    const auto piece = [&](int i) {
        const HtmlToken& t = tokens[size_t(i)];
        const int at = int(out.tokens.size());
        out.tokens.push_back(i);
        out.pieces.push_back({at, at + 1, t.begin, t.end, t.key, t.loose, bool(t.flags & HtmlToken::Optional),
                              t.kind == HtmlToken::Text, target[size_t(i)] >= 0});
    };
    const auto endText = [&] {
        ParsedPiece& p = out.pieces.back();
        if (p.last - p.first > 1) p.key = htmlTextKey(joined);
        for (const int d : held) piece(d);
        held.clear();
    };
    bool inText = false;
    for (const int i : order) {
        const HtmlToken& t = tokens[size_t(i)];
        if (inText && dropped(html, t)) {
            held.push_back(i);
            continue;
        }
        if (inText && joinable(t)) {
            ParsedPiece& p = out.pieces.back();
            if (p.last - p.first == 1) {
                const HtmlToken& first = tokens[size_t(out.tokens.back())];
                joined = decodeHtmlText(html.mid(first.begin, first.end - first.begin));
            }
            joined += decodeHtmlText(html.mid(t.begin, t.end - t.begin));
            out.tokens.push_back(i);
            p.last = int(out.tokens.size());
            p.end = t.end;
            p.moved = p.moved || target[size_t(i)] >= 0;
            continue;
        }
        if (inText) endText();
        piece(i);
        inText = joinable(t);
    }
    if (inText) endText();
    return out;
}

}  // namespace kavrin
