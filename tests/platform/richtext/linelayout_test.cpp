// An edit within a line is laid out by the editor's own layout, which keeps the widest line from
// a count of widths instead of measuring the page: the rows, where each line starts, the scroll
// ranges and what the view shows stay those a fresh layout of the same text gives.
#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>

#include <malloc.h>

#include <memory>
#include <random>
#include <string>

#include "editortext.h"
#include "fixture.h"
#include "platform/richtext/richtextbox.h"

namespace kavrin::test {
namespace {

class LineLayoutTest : public KavrinTest {
protected:
    void SetUp() override {
        KavrinTest::SetUp();
        // A caret that does not blink, so that what the view shows can be held against a paint
        // made afresh.
        flashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
        QApplication::setCursorFlashTime(0);
    }
    void TearDown() override {
        QApplication::setCursorFlashTime(flashTime_);
        KavrinTest::TearDown();
    }

    // The box shown with `text` in a fixed-width font, its tags coloured, and the focus.
    void show(const QString& text, bool wrapped, QSize size) {
        box.setFont(QFont(QStringLiteral("Monospace"), 10));
        // Sized once shown, as a person sizes a window, and the wrap chosen with the text in:
        // Qt takes the width of the view as it then stands.
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.resize(size);
        QApplication::processEvents();
        box.setText(text);
        for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1))
            box.setRangeColor(int(at), int(text.indexOf(u'>', at) - at + 1), kBlue);
        QApplication::processEvents();
        box.setRightMargin(wrapped ? 0 : 1);
        box.setFocus();
        QApplication::processEvents();
    }

    // A plain editor holding `text` laid out afresh, as the box stands: font, size and wrap.
    std::unique_ptr<QPlainTextEdit> fresh(const QString& text) const {
        auto e = std::make_unique<QPlainTextEdit>();
        e->setFont(box.font());
        e->setLineWrapMode(box.lineWrapMode());
        e->resize(box.size());
        e->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        e->show();
        (void)QTest::qWaitForWindowExposed(e.get());
        QApplication::processEvents();
        return e;
    }

    // What the view shows, as painted so far, is what a paint now gives: a part that an edit
    // changed and no signal asked to repaint still shows what stood there before.
    void expectShownAsPainted(const char* when) {
        QApplication::processEvents();
        QWidget* view = box.viewport();
        const QPoint at = view->mapTo(view->window(), QPoint(0, 0));
        const QImage shown = view->screen()
                                 ->grabWindow(view->window()->winId(), at.x(), at.y(), view->width(), view->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage now = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(shown == now) << when;
    }

    // Every block's rows, where it starts on the view and the scroll ranges are those of a fresh
    // layout of the text, with every block laid out in both. Wrapped, both views stand at their
    // start.
    void expectLaidOutAfresh(const char* when) {
        ASSERT_EQ(box.text(), model) << when;
        const auto plain = fresh(model);
        ASSERT_EQ(box.document()->blockCount(), plain->document()->blockCount()) << when;
        QTextBlock f = plain->document()->firstBlock();
        for (QTextBlock b = box.document()->firstBlock(); b.isValid(); b = b.next(), f = f.next()) {
            const QRect r = box.cursorRect(QTextCursor(b)), expected = plain->cursorRect(QTextCursor(f));
            if (box.lineWrapMode() != QPlainTextEdit::NoWrap) EXPECT_EQ(r, expected) << when << ", block " << b.blockNumber();
            EXPECT_EQ(b.layout()->lineCount(), f.layout()->lineCount()) << when << ", block " << b.blockNumber();
            EXPECT_EQ(b.lineCount(), f.lineCount()) << when << ", block " << b.blockNumber();
        }
        QApplication::processEvents();
        EXPECT_EQ(box.verticalScrollBar()->maximum(), plain->verticalScrollBar()->maximum()) << when;
        EXPECT_EQ(box.horizontalScrollBar()->maximum(), plain->horizontalScrollBar()->maximum()) << when;
    }

    RichTextBox box;
    QString model;  // the text the box should hold
    int flashTime_ = 0;
};

QString words(int length) {
    QString text;
    for (int i = 0; text.size() < length; ++i) text += QStringLiteral("word%1 ").arg(i % 10);
    text.truncate(length);
    return text;
}

// Keys that make a line wrap into one row more or less change its height, and so where every
// line after it starts; Enter, Backspace at a line's start and a pasted run of lines change the
// lines themselves; a narrower view wraps them all again.
TEST_F(LineLayoutTest, WrappedAnEditLaysOutItsLineAndThoseAfterItAsAFreshLayoutDoes) {
    model = "<p>one</p>\r\n<p>" + words(150) + "</p>\r\n<p>three</p>\r\n<p>" + words(60) + "</p>\r\n<p>end</p>";
    show(model, true, QSize(360, 400));
    const QTextBlock longLine = box.document()->findBlockByNumber(1);
    const int rows = longLine.layout()->lineCount();
    ASSERT_GE(rows, 3);
    int at = int(model.indexOf(QStringLiteral("</p>"), 20));
    box.setSelStart(at);
    // Typed at the end of the long line until it wraps into a row more, then erased again.
    int typed = 0;
    while (longLine.layout()->lineCount() == rows && typed < 80) {
        QTest::keyClick(&box, Qt::Key_A);
        model.insert(at + typed++, u'a');
        expectShownAsPainted("typing");
    }
    ASSERT_EQ(longLine.layout()->lineCount(), rows + 1);
    expectLaidOutAfresh("a row more");
    for (; typed > 0; --typed) {
        QTest::keyClick(&box, Qt::Key_Backspace);
        model.remove(at + typed - 1, 1);
        expectShownAsPainted("erasing");
        if (longLine.layout()->lineCount() == rows && typed > 1) expectLaidOutAfresh("a row less");
    }
    expectLaidOutAfresh("typed and erased");

    // Delete before the caret's row ends narrows the row, and the row after it takes a word back.
    box.setSelStart(at - 40);
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(&box, Qt::Key_Delete);
        model.remove(at - 40, 1);
        expectShownAsPainted("Delete");
    }
    at -= 8;
    expectLaidOutAfresh("Delete");

    box.setSelStart(at - 70);
    QTest::keyClick(&box, Qt::Key_Return);
    model.insert(at - 70, QStringLiteral("\r\n"));
    expectShownAsPainted("Enter");
    expectLaidOutAfresh("Enter");
    QTest::keyClick(&box, Qt::Key_Backspace);
    model.remove(at - 70, 2);
    expectShownAsPainted("lines joined");
    expectLaidOutAfresh("lines joined");

    const QString pasted = "<p>" + words(120) + "</p>\r\n<p>two</p>\r\n";
    box.setSelStart(int(model.indexOf(QStringLiteral("<p>three"))));
    box.setSelText(pasted);
    model.insert(model.indexOf(QStringLiteral("<p>three")), pasted);
    expectShownAsPainted("paste");
    expectLaidOutAfresh("paste");

    box.resize(240, 600);
    QApplication::processEvents();
    expectShownAsPainted("narrower");
    expectLaidOutAfresh("narrower");
}

// Not wrapped, the view scrolls across as far as the widest line reaches: as far as the next
// widest when the widest one narrows, and no further when it goes. Wrapped, not at all.
TEST_F(LineLayoutTest, NotWrappedTheScrollRangeFollowsTheWidestLineAsItNarrowsOrGoes) {
    const QString wide = "<p>" + QString(90, u'a') + "</p>";
    const QString next = "<p>" + QString(60, u'b') + "</p>";
    model = "<p>short</p>\r\n" + next + "\r\n<p>mid</p>\r\n" + wide + "\r\n<p>end</p>";
    for (int i = 0; i < 40; ++i) model += QStringLiteral("\r\n<p>%1</p>").arg(i);
    show(model, false, QSize(300, 200));
    // Qt's own editor, given the same keys, measures every line when the widest narrows.
    QPlainTextEdit mirror;
    mirror.setFont(box.font());
    mirror.setLineWrapMode(QPlainTextEdit::NoWrap);
    mirror.resize(box.size());
    mirror.setPlainText(QString(model).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    mirror.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mirror));
    auto caret = [&](int offset) {
        box.setSelStart(offset);
        QTextCursor c = mirror.textCursor();
        c.setPosition(int(model.left(offset).remove(u'\r').size()));
        mirror.setTextCursor(c);
    };
    auto both = [&](Qt::Key key) {
        QTest::keyClick(&box, key);
        QTest::keyClick(&mirror, key);
        QApplication::processEvents();
    };
    const int wideBefore = box.horizontalScrollBar()->maximum();
    ASSERT_GT(wideBefore, 0);
    ASSERT_EQ(wideBefore, mirror.horizontalScrollBar()->maximum());

    const int end = int(model.indexOf(wide) + 93);
    caret(end);
    for (int i = 0; i < 50; ++i) {
        both(Qt::Key_Backspace);
        model.remove(end - i - 1, 1);
        ASSERT_EQ(box.horizontalScrollBar()->maximum(), mirror.horizontalScrollBar()->maximum()) << "Backspace " << i;
    }
    ASSERT_LT(box.horizontalScrollBar()->maximum(), wideBefore);
    expectShownAsPainted("Backspace");
    caret(int(model.indexOf(next) + 3));
    for (int i = 0; i < 30; ++i) {
        both(Qt::Key_Delete);
        model.remove(model.indexOf(QStringLiteral("<p>b")) + 3, 1);
        ASSERT_EQ(box.horizontalScrollBar()->maximum(), mirror.horizontalScrollBar()->maximum()) << "Delete " << i;
    }
    expectShownAsPainted("Delete");
    expectLaidOutAfresh("narrowed");

    // The last line made the widest, then taken away with the line break before it; the view
    // has followed the caret down, past the lines laid out before.
    caret(int(model.size()));
    const QString typed(120, u'c');
    QTest::keyClicks(&box, typed);
    model += typed;
    ASSERT_GT(box.horizontalScrollBar()->maximum(), wideBefore);
    QTest::keyClick(&box, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&box, Qt::Key_Delete);
    model.truncate(model.lastIndexOf(QStringLiteral("\r\n")));
    expectShownAsPainted("the widest line gone");
    expectLaidOutAfresh("the widest line gone");

    ASSERT_GT(box.verticalScrollBar()->value(), 0);
    box.setRightMargin(0);
    QApplication::processEvents();
    EXPECT_EQ(box.horizontalScrollBar()->maximum(), 0);
    box.setSelStart(0);
    expectLaidOutAfresh("wrapped");
}

// A line of words, tags and tabs, as lines joined from an indented page are.
QString wordsAndTabs(std::mt19937& rng, int length) {
    QString text;
    while (text.size() < length) {
        switch (rng() % 6) {
        case 0: text += QStringLiteral("<b>"); break;
        case 1: text += QStringLiteral("</td> "); break;
        case 2: text += u'\t'; break;
        default: text += QStringLiteral("word%1 ").arg(rng() % 1000);
        }
    }
    text.truncate(length);
    return text;
}

// Lines of 5,000 characters and more are held in pieces, each laid out on its own. After every
// kind of edit, at the places where pieces meet too, the view scrolls as far as the lines held
// whole reach and, wrapped, over as many rows: the width came up short by up to two tab stops,
// and wrapped lines took a row more or less where an edit moved, joined or cut pieces.
TEST_F(LineLayoutTest, LongLinesKeepTheWidthAndRowsOfTheLineHeldWholeAfterEveryEdit) {
    for (const bool wrapped : {false, true}) {
        SCOPED_TRACE(wrapped ? "wrapped" : "not wrapped");
        std::mt19937 rng(5);
        model = "<p>one</p>\r\n" + wordsAndTabs(rng, 5000) + "\r\n<p>two</p>\r\n" + wordsAndTabs(rng, 6000) + "\r\n<p>end</p>";
        show(model, wrapped, QSize(700, 300));
        auto expectAsHeldWhole = [&](const std::string& when) {
            ASSERT_EQ(box.text(), model) << when;
            const auto plain = fresh(model);
            scrollThrough(plain.get());
            scrollThrough(&box);
            QScrollBar* ours = wrapped ? box.verticalScrollBar() : box.horizontalScrollBar();
            QScrollBar* qts = wrapped ? plain->verticalScrollBar() : plain->horizontalScrollBar();
            // Wrapped, the pieces are laid out where the one before ended between events.
            (void)QTest::qWaitFor([&] { return ours->maximum() == qts->maximum(); }, 5000);
            EXPECT_EQ(ours->maximum(), qts->maximum()) << when;
        };
        expectAsHeldWhole("shown");
        for (int step = 0; step < 30; ++step) {
            int at = int(rng() % (model.size() + 1));
            if (at > 0 && model[at - 1] == u'\r') --at;
            box.setSelStart(at);
            std::string what;
            switch (rng() % 7) {
            case 0: {
                const QString typed = rng() % 2 ? QStringLiteral("ab") : QStringLiteral(" \t");
                QTest::keyClicks(&box, typed);
                model.insert(at, typed);
                what = "typing";
                break;
            }
            case 1:
                for (int n = 1 + int(rng() % 8); n > 0 && box.selStart() > 0; --n) {
                    const int s = box.selStart();
                    const int gone = model.mid(s - 2, 2) == QStringLiteral("\r\n") ? 2 : 1;
                    QTest::keyClick(&box, Qt::Key_Backspace);
                    model.remove(s - gone, gone);
                }
                what = "Backspace";
                break;
            case 2:
                for (int n = 1 + int(rng() % 8); n > 0 && box.selStart() < model.size(); --n) {
                    const int s = box.selStart();
                    QTest::keyClick(&box, Qt::Key_Delete);
                    model.remove(s, model.mid(s, 2) == QStringLiteral("\r\n") ? 2 : 1);
                }
                what = "Delete";
                break;
            case 3: {
                const QString pasted = rng() % 3 ? wordsAndTabs(rng, int(rng() % 3000)) : wordsAndTabs(rng, 200) + "\r\n" + wordsAndTabs(rng, 300);
                box.setSelText(pasted);
                model.insert(at, pasted);
                what = "paste";
                break;
            }
            case 4:
                QTest::keyClick(&box, Qt::Key_Return);
                model.insert(at, QStringLiteral("\r\n"));
                what = "Enter";
                break;
            case 5: {
                int length = qMin(int(rng() % 3000), int(model.size()) - at);
                if (length > 0 && at + length < model.size() && model[at + length - 1] == u'\r') --length;
                box.select(at, length);
                QTest::keyClick(&box, Qt::Key_Delete);
                model.remove(at, length);
                what = "a selection deleted";
                break;
            }
            default: {
                const int lineEnd = int(model.indexOf(QStringLiteral("\r\n"), at));
                if (lineEnd < 0) continue;
                box.setSelStart(lineEnd + 2);
                QTest::keyClick(&box, Qt::Key_Backspace);
                model.remove(lineEnd, 2);
                what = "lines joined";
            }
            }
            expectAsHeldWhole(what + " at " + std::to_string(at));
            if (HasFailure()) return;
        }
    }
}

// What the process's allocations take up now, in bytes.
double heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// A long line wrapped keeps, once every piece of it has been laid out, its rows, and lets go of
// the shaped text each piece was laid out from, as Qt does for its own blocks: kept, it took
// some 45 bytes a character, and a page of one line of 20 MB held 700 MB more than the line.
TEST_F(LineLayoutTest, AWrappedLongLineLaidOutWholeHoldsItsRowsAndNotItsShapedText) {
    std::mt19937 rng(7);
    const QString line = wordsAndTabs(rng, 400000);
    const double before = heapInUse();
    show("<p>one</p>\r\n" + line + "\r\n<p>end</p>", true, QSize(700, 300));
    // The pieces are laid out between events, each where the one before ended.
    auto allLaidOut = [&] {
        for (QTextBlock b = box.document()->firstBlock(); b.isValid(); b = b.next())
            if (b.layout()->lineCount() == 0) return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(allLaidOut, 60000));
    // The text, its copy in CR LF form, its colours and its rows take some 14 bytes a character.
    EXPECT_LT((heapInUse() - before) / double(line.size()), 30.0) << "bytes held a character of the line";
}

}  // namespace
}  // namespace kavrin::test
