/*
 * Turns the pieces of a line held as several blocks into one LineGeometry: gatherLine walks the
 * blocks from the line's first, points each block's PieceData at a shared geometry, and records
 * each piece's length and advance, measured from its layout or estimated. Lookups by x or by
 * document place then binary-search running sums that refresh rebuilds lazily. lineStartOf and
 * pieceBlock use the geometry a block points at to find the line's start and its other pieces.
 */
#include "platform/richtext/linegeometry.h"

#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "platform/richtext/linechunks.h"

namespace kavrin {

void LineGeometry::refresh() const {
    // The size check also catches pieces pushed onto length since the last sum, even when touch
    // was not called.
    if (!dirty_ && x_.size() == length.size() + 1) return;
    const size_t n = length.size();
    x_.resize(n + 1);
    start_.resize(n + 1);
    x_[0] = 0;
    start_[0] = 0;
    for (size_t i = 0; i < n; ++i) {
        x_[i + 1] = x_[i] + advance[i];
        // Each soft break is one document place, so lengths 5 and 7 give starts 0, 6 and 13.
        start_[i + 1] = start_[i] + length[i] + 1;
    }
    dirty_ = false;
}

qreal LineGeometry::x(int i) const {
    refresh();
    return x_[size_t(qBound(0, i, pieces()))];
}

int LineGeometry::start(int i) const {
    refresh();
    return start_[size_t(qBound(0, i, pieces()))];
}

int LineGeometry::pieceAtX(qreal x) const {
    refresh();
    // The search leaves out the final width, so that a point past the end lands on the last piece.
    // With advances 10 and 20, x_ is {0, 10, 30}, and x = 10 or 15 gives piece 1.
    const auto it = std::upper_bound(x_.begin(), x_.end() - 1, x);
    return qBound(0, int(it - x_.begin()) - 1, pieces() - 1);
}

int LineGeometry::pieceAt(int relative) const {
    refresh();
    const auto it = std::upper_bound(start_.begin(), start_.end() - 1, relative);
    return qBound(0, int(it - start_.begin()) - 1, pieces() - 1);
}

qreal laidAdvance(const QTextBlock& block) {
    const QTextLayout* layout = block.layout();
    qreal width = 0;
    for (int i = 0; i < layout->lineCount(); ++i) width = qMax(width, layout->lineAt(i).naturalTextWidth());
    return width;
}

namespace {

qreal estimateAdvance(QStringView text, const CharMeasure& measure) {
    qreal x = 0;
    for (const QChar c : text) {
        if (c == u'\t' && measure.tabWidth > 0)
            x = (std::floor(x / measure.tabWidth + 1e-6) + 1) * measure.tabWidth;
        else
            x += measure.charWidth;
    }
    return x;
}

// Worked out again only when the piece's length or the font changed since: gathering a line
// of many pieces reads the text of none but those.
qreal estimatedAdvance(const QTextBlock& b, PieceData* d, const CharMeasure& measure) {
    const int length = b.length() - 1;
    // Only a change in length or in charWidth works the estimate out again.
    if (d->estimatedLength != length || d->estimatedAt != measure.charWidth) {
        d->estimate = estimateAdvance(b.text(), measure);
        d->estimatedLength = length;
        d->estimatedAt = measure.charWidth;
    }
    return d->estimate;
}

}  // namespace

std::shared_ptr<LineGeometry> gatherLine(const QTextBlock& first, int caret, const CharMeasure& measure, bool hide) {
    auto g = std::make_shared<LineGeometry>();
    int carried = -1, holding = -1;
    int i = 0;
    for (QTextBlock b = first; b.isValid() && (b == first || continuesLine(b)); b = b.next(), ++i) {
        PieceData* d = pieceData(b);
        if (!d) {
            d = new PieceData;
            b.setUserData(d);
        }
        d->line = g;
        d->index = i;
        const int length = b.length() - 1;
        g->length.push_back(length);
        g->advance.push_back(b.layout()->lineCount() > 0 ? laidAdvance(b) : estimatedAdvance(b, d, measure));
        // A caret on the separator after a block counts as inside that block, since the range runs
        // to position + length.
        if (carried < 0 && b.isVisible()) carried = i;
        if (caret >= b.position() && caret < b.position() + b.length()) holding = i;
    }
    // If no piece holds the caret and none is visible, piece 0 carries the row.
    g->carrier = holding >= 0 ? holding : qMax(0, carried);
    i = 0;
    for (QTextBlock b = first; i < g->pieces(); b = b.next(), ++i) {
        const bool shown = !hide || i == g->carrier;
        b.setVisible(shown);
        // A shown piece counts at least one line even before it is laid out.
        b.setLineCount(shown ? qMax(1, b.layout()->lineCount()) : 0);
    }
    return g;
}

int lineStartOf(const QTextBlock& piece) {
    const PieceData* d = pieceData(piece);
    if (!d || !d->line) return piece.position();
    return piece.position() - d->line->start(d->index);
}

QTextBlock pieceBlock(const QTextBlock& piece, int i) {
    const PieceData* d = pieceData(piece);
    if (!d || !d->line) return piece;
    if (i == d->index) return piece;
    // The document is searched only when the piece asked for is not `piece` itself.
    return piece.document()->findBlock(lineStartOf(piece) + d->line->start(i));
}

}  // namespace kavrin
