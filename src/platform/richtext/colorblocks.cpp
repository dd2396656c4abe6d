// Blocks held whole, laid out as Qt's plain text layout lays them out, row by row at the width
// the view wraps at, and the widest of them kept without looking at the others: Qt's layout,
// when the block it holds as the widest narrows, measures every block of the page to find the
// next, which made a Backspace or an undo on a page of 20 MB cost fifteen times a typed key.
#include "platform/richtext/colorlayout.h"

#include <QFontMetrics>
#include <QTextDocument>
#include <QtMath>

#include "platform/richtext/linechunks.h"

namespace kavrin {

namespace {

// How far a laid-out block reaches across, its margins included.
qreal reach(const QTextBlock& block, qreal margin) {
    const QTextLayout* layout = block.layout();
    qreal widest = 0;
    for (int i = 0; i < layout->lineCount(); ++i) widest = qMax(widest, layout->lineAt(i).naturalTextWidth() + 2 * margin);
    return widest;
}

}  // namespace

qreal ColorLayout::widest() const {
    syncWidths();
    return widths_.widest();
}

void ColorLayout::syncWidths() const {
    // Qt's own frame is as wide as the width it wraps at: it lays nothing out that would widen
    // it, as every block is laid out here. A new width, or wrapping turned on or off, drops
    // every block's lines.
    const qreal at = QPlainTextDocumentLayout::frameBoundingRect(document()->rootFrame()).width();
    const int wrap = int(document()->defaultTextOption().wrapMode());
    if (at == widthsAt_ && wrap == widthsWrap_) return;
    widthsAt_ = at;
    widthsWrap_ = wrap;
    widths_.reset(blockCount_);
}

QRectF ColorLayout::frameBoundingRect(QTextFrame* frame) const {
    QRectF r = QPlainTextDocumentLayout::frameBoundingRect(frame);
    r.setWidth(qMax(r.width(), widest()));
    return r;
}

void ColorLayout::layOutBlock(const QTextBlock& block) const {
    syncWidths();
    QTextDocument* doc = document();
    const qreal margin = doc->documentMargin();
    QTextLayout* layout = block.layout();
    const QTextOption option = doc->defaultTextOption();
    layout->setTextOption(option);
    int extra = 0;
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extra = QFontMetrics(block.charFormat().font()).horizontalAdvance(QChar(0x21B5));
    const qreal width = widthsAt_ > 0 ? widthsAt_ : qreal(INT_MAX);
    const qreal available = width - 2 * margin - extra;
    qreal height = 0;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) break;
        line.setLeadingIncluded(true);
        line.setLineWidth(available);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0) height += qCeil(line.leading());
    }
    layout->endLayout();
    const int lines = doc->lineCount();
    const qreal wide = widths_.widest();
    QTextBlock(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    noteLaidOut(block);
    if (doc->lineCount() != lines || widths_.widest() != wide) sizeChanged();
}

void ColorLayout::noteLaidOut(const QTextBlock& block) const {
    // Laid out while the document reports a change that added or removed blocks, before the
    // widths have followed it: the change drops the lines of its blocks, noted when laid out
    // again.
    if (widths_.size() != document()->blockCount()) return;
    const int number = block.blockNumber();
    if (number < 0) return;
    // A piece's width counts in that of its line.
    const bool counts = block.layout()->lineCount() > 0 && !isPiece(block);
    widths_.set(number, counts ? float(reach(block, document()->documentMargin())) : 0.f);
}

void ColorLayout::layOutEdited(const QTextBlock& block) {
    // As Qt's layout: the block's rectangle before and after; the view repaints the block alone
    // when its height stays, else everything from it down.
    const QRectF before = blockBoundingRect(block);
    layOutBlock(block);
    const QRectF after = blockBoundingRect(block);
    if (after.height() == before.height())
        emit updateBlock(block);
    else
        emit update(QRectF(0., -document()->documentMargin(), 1000000000., 1000000000.));
}

void ColorLayout::layOutChange(int from, int charsRemoved, int charsAdded, bool blocksChanged) {
    QTextDocument* doc = document();
    const QTextBlock first = doc->findBlock(from);
    if (!blocksChanged && first.isValid() && first == doc->findBlock(qMax(0, from + charsRemoved + charsAdded - 1))) {
        layOutEdited(first);
        return;
    }
    // Blocks Qt's layout measures while it tells the view of the new size are told of after it.
    const bool announcing = announcing_;
    announcing_ = true;
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    announcing_ = announcing;
    // The widest block may have gone with the change.
    if (!announcing && (announceAgain_ || documentSize().width() != announcedWidth_)) sizeChanged();
}

void ColorLayout::followBlocks(int from, int charsRemoved, int charsAdded) {
    syncWidths();
    QTextDocument* doc = document();
    const int blocks = doc->blockCount();
    const QTextBlock first = doc->findBlock(from);
    QTextBlock end = doc->findBlock(from + charsAdded);
    if (!end.isValid()) end = doc->lastBlock();
    const int firstNumber = first.blockNumber();
    const int added = end.blockNumber() - firstNumber + 1;
    const int removed = added - (blocks - blockCount_);
    if (!first.isValid() || widths_.size() != blockCount_ || removed < 1 || firstNumber + removed > widths_.size()) {
        // Not a change as Qt reports them: every block laid out is measured again.
        widths_.reset(blocks);
        for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) noteLaidOut(b);
        return;
    }
    widths_.splice(firstNumber, removed, added);
    // Qt's layout drops the lines of the blocks up to the one that holds the end of the change
    // as it counts it; a block after that one keeps them, and its width.
    const QTextBlock dropped = doc->findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
    if (dropped.isValid() && end.blockNumber() > dropped.blockNumber()) noteLaidOut(end);
}

void ColorLayout::sizeChanged() const {
    if (announcing_) {
        announceAgain_ = true;
        return;
    }
    announcing_ = true;
    do {
        announceAgain_ = false;
        emit const_cast<ColorLayout*>(this)->documentSizeChanged(documentSize());
    } while (announceAgain_);
    announcing_ = false;
}

}  // namespace kavrin
