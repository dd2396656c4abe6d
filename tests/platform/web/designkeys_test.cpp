/*
 * Checks keyMayEdit, which tells whether a key press could change the design view's page. Moving,
 * selecting, copying, Escape and bare modifier keys should not count. Typed text, paste, undo,
 * Delete, Backspace, Return, Tab and Alt with an arrow should count.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "platform/web/dhtmledit.h"

namespace kavrin {
namespace {

// Keys that only look at the page never make the design view wait for the page's answer.
TEST(DesignKeysTest, KeysThatMoveSelectOrCopyChangeNothingInThePage) {
    // Builds a key press event with the given modifiers and text. The text stays empty unless one
    // is passed, so only calls that pass text count as typing.
    const auto edits = [](int key, Qt::KeyboardModifiers held = {}, const QString& text = {}) {
        const QKeyEvent event(QEvent::KeyPress, key, held, text);
        return keyMayEdit(&event);
    };
    EXPECT_FALSE(edits(Qt::Key_Left));
    EXPECT_FALSE(edits(Qt::Key_End, Qt::ShiftModifier));
    EXPECT_FALSE(edits(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(edits(Qt::Key_PageDown));
    // Pressing Shift alone reports the Shift key with its own modifier held.
    EXPECT_FALSE(edits(Qt::Key_Shift, Qt::ShiftModifier));
    EXPECT_FALSE(edits(Qt::Key_Escape));
    EXPECT_FALSE(edits(Qt::Key_C, Qt::ControlModifier));
    EXPECT_FALSE(edits(Qt::Key_A, Qt::ControlModifier));
    // The same A key as the Ctrl+A above edits when it carries typed text.
    EXPECT_TRUE(edits(Qt::Key_A, {}, "a"));
    EXPECT_TRUE(edits(Qt::Key_V, Qt::ControlModifier));
    EXPECT_TRUE(edits(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_TRUE(edits(Qt::Key_Delete));
    EXPECT_TRUE(edits(Qt::Key_Backspace));
    EXPECT_TRUE(edits(Qt::Key_Return));
    EXPECT_TRUE(edits(Qt::Key_Tab));
    EXPECT_TRUE(edits(Qt::Key_Left, Qt::AltModifier));
}

}  // namespace
}  // namespace kavrin
