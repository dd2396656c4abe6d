// What a person does in Design only to read the page (opening and closing a <details>, clicking
// a form's fields and buttons) is no edit: back in Edit the source is as it was, byte for byte,
// and still saved. Real clicks and keys into the web engine.
#include <QApplication>
#include <QTimer>

#include "designpage.h"

namespace kavrin::test {
namespace {

using DesignReadingTest = DesignPageTest;

// A generated manual's instance list, open, and a closed part; `open` stands before another
// attribute, where the engine puts it back at the end.
const QByteArray kDetailsPage =
    "<html>\r\n<body>\r\n<details open=\"open\" id=\"instances\"><summary>Instances</summary>\r\n<p>Shown list</p>\r\n"
    "</details>\r\n<details class=\"more\"><summary>More about it</summary>\r\n<p>Hidden words</p>\r\n</details>\r\n"
    "</body>\r\n</html>\r\n";

TEST_F(DesignReadingTest, SummariesClickedOpenAndClosedLeaveTheSourceAsItWas) {
    DocumentWindow* doc = openInDesign(kDetailsPage);
    ASSERT_TRUE(doc);
    const auto clickOn = [&](const QString& text) { QTest::mouseClick(input(doc), Qt::LeftButton, {}, placeOf(doc, text, false)); };
    const auto shown = [&](int k, bool open) {
        const QString is = QString("document.querySelectorAll('details')[%1].open === %2").arg(k).arg(open ? "true" : "false");
        return QTest::qWaitFor([&] { return js(doc, is).toBool(); }, kWait);
    };

    // Closed and opened, and the open one closed and opened again: the engine writes it back as
    // open="" after the others.
    clickOn("Instances");
    EXPECT_TRUE(shown(0, false));
    clickOn("More about it");
    EXPECT_TRUE(shown(1, true));
    clickOn("Instances");
    EXPECT_TRUE(shown(0, true));
    EXPECT_EQ(sourceAfterEdit(doc), kDetailsPage);
    EXPECT_TRUE(doc->fileSaved);

    // Found by Edit > Find: the engine opens the part that holds the match, to show it.
    design(doc);
    expectInputBox("Find what", QString("Hidden"));
    mainWindow->mnuEditFindReplace_Click();
    EXPECT_TRUE(shown(1, true));
    EXPECT_EQ(sourceAfterEdit(doc), kDetailsPage);
    EXPECT_TRUE(doc->fileSaved);

    // Read, then edited in what the reader opened: the edit alone comes back.
    design(doc);
    clickOn("Instances");
    EXPECT_TRUE(shown(0, false));
    clickOn("More about it");
    EXPECT_TRUE(shown(1, true));
    clickBefore(doc, "words");
    typeKeys(doc, "Qzx ");
    const QByteArray edited = QByteArray(kDetailsPage).replace("Hidden words", "Hidden Qzx words");
    EXPECT_EQ(savedAfterEdit(doc), edited);

    // Typed and taken back with Ctrl+Z: the part stays open on the page, and the source as it was.
    design(doc);
    clickOn("More about it");
    EXPECT_TRUE(shown(1, true));
    clickBefore(doc, "Qzx");
    typeKeys(doc, "Abc");
    key(doc, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !currentHtml(*doc->dhtm).contains("Abc"); }, kWait));
    EXPECT_TRUE(shown(1, true));
    EXPECT_EQ(sourceAfterEdit(doc), edited);
}

// A click on a field or a button selects it. It opens no chooser of the engine's (a file or
// colour dialog), and a button sends no form: one in a dialog would close the dialog.
TEST_F(DesignReadingTest, FieldsAndButtonsClickedOpenNoChooserAndCloseNoDialog) {
    // The dialog below the fields: an open one lies over what follows it.
    const QByteArray page = "<p>Pick <input type=\"file\" id=\"pick\"> and <input type=\"color\" id=\"tint\"></p>\r\n"
                            "<dialog open id=\"note\"><form method=\"dialog\"><button>Done</button></form></dialog>\r\n";
    DocumentWindow* doc = openInDesign(page);
    ASSERT_TRUE(doc);
    // A chooser that comes up is noted and closed, so that the test goes on to say so.
    QStringList choosers;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            choosers << modal->metaObject()->className();
            modal->close();
        }
    });
    watch.start(20);
    const auto clickOn = [&](const QString& selector) {
        const QVariantList box = js(doc, QString("(() => { const r = document.querySelector('%1').getBoundingClientRect();"
                                                 "return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                             .arg(selector))
                                     .toList();
        ASSERT_EQ(box.size(), 2);
        QTest::mouseClick(input(doc), Qt::LeftButton, {}, QPoint(int(box[0].toDouble()), int(box[1].toDouble())));
        // Selected as a whole once the click is over.
        const QString selected = QString("(() => { const s = getSelection(); if (!s.rangeCount) return false;"
                                         "const r = s.getRangeAt(0); return r.startContainer.childNodes[r.startOffset] === "
                                         "document.querySelector('%1'); })()")
                                     .arg(selector);
        EXPECT_TRUE(QTest::qWaitFor([&] { return js(doc, selected).toBool(); }, kWait)) << selector.toStdString();
    };
    clickOn("#note button");
    clickOn("#pick");
    clickOn("#tint");
    EXPECT_TRUE(js(doc, "document.querySelector('dialog').open").toBool());
    EXPECT_EQ(sourceAfterEdit(doc), page);
    EXPECT_TRUE(doc->fileSaved);
    EXPECT_EQ(choosers.join(", ").toStdString(), "");
}

// A text area's grip dragged to another size, and a box of a style that lets the reader resize
// it: the engine writes the size into the element's style, which is no edit. An edit after it
// comes back alone, and the style the source gives stays as written.
TEST_F(DesignReadingTest, AFieldDraggedToAnotherSizeLeavesTheSourceAsItWas) {
    const QByteArray page = "<p>Notes</p>\r\n<textarea name=notes rows=3 cols=20>Some text</textarea>\r\n"
                            "<div id=box style=\"overflow: auto; resize: both; width: 120px; color: red\">Box words</div>\r\n"
                            "<p>Last words</p>\r\n";
    DocumentWindow* doc = openInDesign(page);
    ASSERT_TRUE(doc);
    // A press on the grip, the pointer moved a step at a time, and let go.
    const auto drag = [&](const QString& selector) {
        const QString size = QString("(() => { const r = document.querySelector('%1').getBoundingClientRect();"
                                     "return [r.right, r.bottom, r.width, r.height]; })()").arg(selector);
        const QVariantList box = js(doc, size).toList();
        ASSERT_EQ(box.size(), 4);
        const QPoint grip(int(box[0].toDouble()) - 3, int(box[1].toDouble()) - 3);
        QTest::mousePress(input(doc), Qt::LeftButton, {}, grip);
        for (int step = 1; step <= 8; ++step) QTest::mouseMove(input(doc), grip + QPoint(10 * step, 5 * step));
        QTest::mouseRelease(input(doc), Qt::LeftButton, {}, grip + QPoint(80, 40));
        EXPECT_TRUE(QTest::qWaitFor([&] { return js(doc, size).toList().value(2).toDouble() > box[2].toDouble() + 40; }, kWait))
            << selector.toStdString() << " was not resized";
    };
    drag("textarea");
    drag("#box");
    EXPECT_EQ(sourceAfterEdit(doc), page);
    EXPECT_TRUE(doc->fileSaved);

    // Typed and taken back: the drag was no step, so a second Ctrl+Z leaves the sizes as dragged.
    design(doc);
    drag("textarea");
    clickBefore(doc, "words");
    typeKeys(doc, "Qzx ");
    key(doc, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !currentHtml(*doc->dhtm).contains("Qzx"); }, kWait));
    key(doc, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(js(doc, "!!document.querySelector('textarea').style.width").toBool());
    EXPECT_EQ(sourceAfterEdit(doc), page);
    design(doc);
    clickBefore(doc, "words");
    typeKeys(doc, "Qzx ");
    EXPECT_EQ(savedAfterEdit(doc), QByteArray(page).replace("Box words", "Box Qzx words"));
}

}  // namespace
}  // namespace kavrin::test
