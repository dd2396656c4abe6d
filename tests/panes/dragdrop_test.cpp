// Dragging file list items: onto tree folders to move or copy them (with both buttons, the
// replace question, same-file refusals, open documents and a full disk), and onto documents
// and the document area to open them.
#include <sys/mount.h>

#include <QTest>
#include <QDrag>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>

#include "documents/docfile.h"
#include "panes/filedrag.h"
#include "panes_fixture.h"
#include "platform/files/filenames.h"
#include "platform/system/screen.h"
#include "platform/files/textfile.h"

namespace kavrin::test {
namespace {

// Fixture for every drag test: each test gets empty folders site and other on the test disk, and
// the helpers build a drag from the file list, drop it on a tree node through real Qt drag events,
// and answer the right-button menu ahead of time.
class DragDropTest : public PanesTest {
protected:
    // site and other keep a trailing slash, so tests append a bare file name such as site +
    // "a.htm".
    void SetUp() override {
        PanesTest::SetUp();
        makeFolder("site");
        makeFolder("other");
        site = disk + "/site/";
        other = disk + "/other/";
    }
    void TearDown() override {
        // The chooser set by choose() is cleared before the base teardown, so an answer left
        // unused in one test cannot answer a menu in the next.
        popupChooser = {};
        PanesTest::TearDown();
    }

    void showSite() {
        openMainWindow();
        // Showing site in the tree is what fills the file list; the assert stops the test early if
        // the list did not follow, since every drag takes its names from that list.
        mainWindow->setTreePath(disk + "/site");
        ASSERT_EQ(mainWindow->files->path(), disk + "/site");
    }

    // Drags over `widget` (a viewport) to `at` and drops there, as the system delivers it.
    static bool dropOn(QWidget* widget, QPoint at, QMimeData* data, bool drop = true) {
        // Enter and then move are both sent because the tree decides on the move event, not on
        // entry: the blank-space test shows an enter that lands on no row still leads to an
        // accepted move.
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        // The drop is only sent when the move was accepted, as the system would, so a refused drag
        // makes dropOn return false and leaves the files untouched.
        const bool accepted = move.isAccepted();
        if (drop && accepted) {
            QDropEvent dropped(QPointF(at), Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &dropped);
            QApplication::processEvents();
            // Dropped files open one after another, each in a turn of its own.
            EXPECT_TRUE(QTest::qWaitFor([] { return runsInTurns() == 0; }, 60000));
        }
        // dropOn owns the mime data and deletes it after the drop, so callers pass a newly
        // allocated object and must not use it again.
        delete data;
        return accepted;
    }
    QPoint pointOf(const QString& key) const {
        // The item is scrolled into view first so its visual rect lies inside the viewport;
        // otherwise the centre could fall outside it and hit no row.
        QTreeWidgetItem* item = node(key);
        EXPECT_NE(item, nullptr) << key.toStdString();
        mainWindow->treMain->scrollToItem(item);
        return mainWindow->treMain->visualItemRect(item).center();
    }
    // The list's selected items dropped on the folder node `key` with `button`.
    bool dropSelection(const QString& key, int button) {
        // The drag names site as its source folder and carries the list's selected rows in
        // selection order; button is 1 for a left drag and 2 for a right drag, as the tests use
        // it.
        FileListDrag drag{site, {}, button};
        for (int row : mainWindow->filList->selectedRows()) drag.names << mainWindow->filList->text(row);
        return dropOn(mainWindow->treMain->viewport(), pointOf(key), fileListDragData(drag));
    }
    void choose(QAction* item) {
        // The chooser stands in for the user picking from the pop-up: it returns the given action
        // at once and checks that the menu shown is the drag-drop menu and not some other one.
        popupChooser = [item](QMenu* menu) {
            EXPECT_EQ(menu, frmMenuInstance()->mnuDragDrop);
            return item;
        };
    }

    QString site;
    QString other;
};

TEST_F(DragDropTest, TheLeftButtonMovesTheFilesAtOnce) {
    diskFile("site/a.htm", "aaa");
    diskFile("site/b.htm", "bbb");
    diskFile("site/c.htm", "ccc");
    showSite();
    // The node shown before the drop is kept so the test can check the move does not switch the
    // tree to the target folder.
    QTreeWidgetItem* current = mainWindow->treMain->selectedNode();
    selectFiles({"a.htm", "b.htm"});
    EXPECT_TRUE(dropSelection(disk + "/other", 1));
    EXPECT_EQ(readFile(other + "a.htm"), "aaa");
    EXPECT_EQ(readFile(other + "b.htm"), "bbb");
    EXPECT_FALSE(QFileInfo::exists(site + "a.htm"));
    // The list is refreshed after the move and keeps only the file that stayed.
    EXPECT_EQ(listNames(), QStringList{"c.htm"});
    // The tree shows the folder it showed, without a highlight left behind.
    EXPECT_EQ(mainWindow->treMain->selectedNode(), current);
    EXPECT_EQ(mainWindow->treMain->dropHighlight(), nullptr);
    EXPECT_EQ(mainWindow->files->path(), disk + "/site");
}

// A person's drag comes into the tree wherever the pointer crosses its edge, seldom over the row
// it is meant for: the rows are decided as the pointer moves on.
TEST_F(DragDropTest, ADragThatEntersOverBlankSpaceStillDropsOnTheFolderItReaches) {
    diskFile("site/a.htm", "aaa");
    showSite();
    selectFiles({"a.htm"});
    PaneTree* tree = mainWindow->treMain;
    QWidget* viewport = tree->viewport();
    const QPoint blank(5, viewport->height() - 3);
    // Precondition: the point near the bottom of the viewport must lie below the last row, or the
    // test would not be entering over blank space.
    ASSERT_EQ(tree->itemAt(blank), nullptr);
    const QPoint folder = pointOf(disk + "/other");
    // The events here are built by hand rather than through dropOn, so a unique_ptr frees the mime
    // data when the test ends.
    std::unique_ptr<QMimeData> data(fileListDragData({site, {"a.htm"}, 1}));
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;

    QDragEnterEvent enter(blank, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent overBlank(blank, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &overBlank);
    // Over blank space the move is refused and nothing is highlighted; the drag has not been
    // rejected for good, as the next move shows.
    EXPECT_FALSE(overBlank.isAccepted());
    EXPECT_EQ(tree->dropHighlight(), nullptr);
    QDragMoveEvent overFolder(folder, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &overFolder);
    EXPECT_TRUE(overFolder.isAccepted());
    EXPECT_EQ(tree->dropHighlight(), node(disk + "/other"));
    QDropEvent drop(QPointF(folder), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // The move may finish after the drop event returns, so the test waits for the file to appear
    // instead of reading it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(other + "a.htm"); }, 20000));
    EXPECT_EQ(readFile(other + "a.htm"), "aaa");
    EXPECT_FALSE(QFileInfo::exists(site + "a.htm"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree->dropHighlight() == nullptr; }, 20000));
}

// A right-button drop does nothing until a menu item is chosen; each drop below sets its answer
// with choose() beforehand.
TEST_F(DragDropTest, TheRightButtonAsksWhetherToMoveOrCopy) {
    makeFolder("third");
    diskFile("site/a.htm", "aaa");
    diskFile("site/b.htm", "bbb");
    showSite();
    frmMenu* menus = frmMenuInstance();
    selectFiles({"a.htm", "b.htm"});
    choose(menus->mnuDragDropCopy);
    dropSelection(disk + "/other", 2);
    EXPECT_EQ(readFile(other + "a.htm"), "aaa");
    // Copy leaves the source in place, so both folders hold a.htm and the list keeps both names.
    EXPECT_EQ(readFile(site + "a.htm"), "aaa");
    EXPECT_EQ(listNames(), (QStringList{"a.htm", "b.htm"}));

    selectFiles({"b.htm"});
    choose(menus->mnuDragDropCancel);
    dropSelection(disk + "/third", 2);
    // Cancel from the menu leaves the target empty; b.htm stays selected for the move that
    // follows.
    EXPECT_FALSE(QFileInfo::exists(disk + "/third/b.htm"));

    choose(menus->mnuDragDropMove);
    dropSelection(disk + "/third", 2);
    EXPECT_EQ(readFile(disk + "/third/b.htm"), "bbb");
    EXPECT_EQ(listNames(), QStringList{"a.htm"});
}

TEST_F(DragDropTest, NoFolderOrTheSameFolderMovesNothing) {
    diskFile("site/a.htm", "aaa");
    // QFile::link makes a symbolic link, so link is the site folder under another path.
    ASSERT_TRUE(QFile::link(disk + "/site", disk + "/link"));
    showSite();
    selectFiles({"a.htm"});
    const QString same = "Cannot move the selected file(s):  The source and destination filenames are the same.";
    expectMsgBox(same, vbOK);
    // Dropping on the folder the files come from is refused with the left button, and with the
    // right button after Copy is chosen.
    dropSelection(disk + "/site", 1);
    choose(frmMenuInstance()->mnuDragDropCopy);
    expectMsgBox(same, vbOK);
    dropSelection(disk + "/site", 2);
    // The same folder by another path, with either button.
    expectMsgBox(same, vbOK);
    dropSelection(disk + "/link", 1);
    choose(frmMenuInstance()->mnuDragDropMove);
    expectMsgBox(same, vbOK);
    dropSelection(disk + "/link", 2);
    expectMsgBox("Unable to move file(s) to the specified location.", vbOK);
    // A drop on the top node, which names no folder, gets a different refusal.
    dropSelection("top", 1);
    // After all five refusals the file is still in place and still listed.
    EXPECT_EQ(readFile(site + "a.htm"), "aaa");
    EXPECT_EQ(listNames(), QStringList{"a.htm"});
}

TEST_F(DragDropTest, AFileThatIsThereAlreadyIsReplacedOnlyWhenTheUserSaysSo) {
    // Sizes are chosen for the size line of the question: 2100 bytes shows as 2KB and 500 bytes as
    // 0KB, so whole kilobytes are shown with any remainder dropped.
    diskFile("site/a.htm", QByteArray(2100, 'n'));
    diskFile("site/b.htm", "new b");
    diskFile("site/c.htm", "new c");
    diskFile("other/a.htm", QByteArray(500, 'o'));
    diskFile("other/b.htm", "old b");
    diskFile("other/c.htm", "old c");
    showSite();
    selectFiles({"a.htm", "b.htm", "c.htm"});
    // The lowest selected item comes first; No keeps both files, Cancel stops before the file.
    expectMsgBox("This folder already contains a file called 'c.htm'.", vbNo);
    expectMsgBox("This folder already contains a file called 'b.htm'.", vbYes);
    expectMsgBox("Would you like to replace the existing file\n\t0KB\n\tmodified ", vbCancel);
    dropSelection(disk + "/other", 1);
    EXPECT_EQ(readFile(other + "c.htm"), "old c");
    EXPECT_EQ(readFile(site + "c.htm"), "new c");
    EXPECT_EQ(readFile(other + "b.htm"), "new b");
    EXPECT_FALSE(QFileInfo::exists(site + "b.htm"));
    EXPECT_EQ(readFile(other + "a.htm"), QByteArray(500, 'o'));
    EXPECT_EQ(listNames(), (QStringList{"a.htm", "c.htm"}));
    // The last question names the source file a.htm: its 2KB size and its time in the system's
    // short date format end the message.
    EXPECT_TRUE(shownMessages.last().endsWith("with this one\n\t2KB\n\tmodified " +
                                              QLocale::system().toString(QFileInfo(site + "a.htm").lastModified(),
                                                                         QLocale::ShortFormat) +
                                              "?"));
}

TEST_F(DragDropTest, AFileIsNeverReplacedByItself) {
    diskFile("site/a.htm", "precious");
    diskFile("site/b.htm", "bbb");
    // The target folder holds the same file under the same name: a second hard link, a link.
    ASSERT_EQ(::link(QFile::encodeName(site + "a.htm"), QFile::encodeName(other + "a.htm")), 0);
    makeFolder("third");
    // b.htm is reached in third through a symbolic link instead, and is dropped with the right
    // button and Copy.
    ASSERT_TRUE(QFile::link(site + "b.htm", disk + "/third/b.htm"));
    showSite();
    const QString same = "The source and destination filenames are the same.";
    selectFiles({"a.htm"});
    expectMsgBox(same, vbOK);
    dropSelection(disk + "/other", 1);
    choose(frmMenuInstance()->mnuDragDropCopy);
    selectFiles({"b.htm"});
    expectMsgBox(same, vbOK);
    dropSelection(disk + "/third", 2);
    // Neither refusal touched the source, so both files keep their content.
    EXPECT_EQ(readFile(site + "a.htm"), "precious");
    EXPECT_EQ(readFile(site + "b.htm"), "bbb");
    EXPECT_EQ(listNames(), (QStringList{"a.htm", "b.htm"}));
}

TEST_F(DragDropTest, AnOpenDocumentFollowsItsMovedFileAndIsNeverReplaced) {
    diskFile("site/a.htm", "aaa");
    diskFile("site/b.htm", "bbb");
    diskFile("other/b.htm", "other b");
    showSite();
    mainWindow->openFile(site + "a.htm");
    DocumentWindow* doc = activeDocument();
    // Typing x leaves a.htm edited but unsaved in its document, so the move must carry the open
    // document along.
    QTest::keyClicks(doc->txtMain, "x");
    mainWindow->openFile(other + "b.htm");
    selectFiles({"a.htm", "b.htm"});
    // other/b.htm is open in a second document, so replacing it is refused; the refusal ends the
    // drop, since a.htm is still in the list to be moved next.
    expectMsgBox("'" + other + "b.htm' is open in a document.", vbOK);
    dropSelection(disk + "/other", 1);
    EXPECT_EQ(readFile(other + "b.htm"), "other b");
    EXPECT_EQ(readFile(site + "b.htm"), "bbb");

    selectFiles({"a.htm"});
    dropSelection(disk + "/other", 1);
    // After the move the document and its tab tooltip name the new path, so saving writes the
    // unsaved x there: "xaaa" in other, nothing left in site.
    EXPECT_EQ(doc->filePath, other + "a.htm");
    EXPECT_EQ(mainWindow->tbsPop->tabToolTip(mainWindow->documentTabIndex(doc)), other + "a.htm");
    saveDocument(doc);
    EXPECT_EQ(readFile(other + "a.htm"), "xaaa");
    EXPECT_FALSE(QFileInfo::exists(site + "a.htm"));
}

TEST_F(DragDropTest, AFullDiskLeavesBothFilesWhole) {
    diskFile("site/small.htm", "small page");
    // 200 KiB is meant to be more than the small tmpfs mounted on tiny can hold, while small.htm
    // fits.
    diskFile("site/large.htm", QByteArray(200 * 1024, 'L'));
    makeFolder("tiny");
    const QString tiny = disk + "/tiny/";
    showSite();
    // What the drop on the tiny disk's folder has set up; the child process runs the pop-up's
    // commands without an event loop (its painting threads are not there).
    mainWindow->dragDropPath1 = site;
    mainWindow->dragDropPath2 = tiny;
    // inTinyTmpfs runs the body in a child process with the tiny folder on a small file system;
    // the body returns an empty string when all checks pass, otherwise the reason, and code 77
    // means the setup could not be made.
    const auto [code, message] = inTinyTmpfs(disk + "/tiny", [&]() -> std::string {
        // An old large.htm in the target makes each drop of large.htm first ask to replace it.
        if (!writeFileAtomically(tiny + "large.htm", "old large")) return "no old file";
        mainWindow->draggedFileNames = {"small.htm"};
        frmMenuInstance()->mnuDragDropCopy_Click();
        if (readFile(tiny + "small.htm") != "small page") return "the small copy is missing";

        // Copied, or moved across file systems, the large file does not fit: both stay whole.
        mainWindow->draggedFileNames = {"large.htm"};
        // The tmpfs is a different file system from site, so a move here cannot rename and must
        // copy as well; both ways must fail cleanly once the disk is full.
        for (bool move : {false, true}) {
            expectMsgBox("replace the existing file", vbYes);
            expectMsgBox(move ? "Unable to move" : "Unable to copy", vbOK);
            if (move)
                frmMenuInstance()->mnuDragDropMove_Click();
            else
                frmMenuInstance()->mnuDragDropCopy_Click();
            // Both expected messages must have been shown: the replace question answered Yes, then
            // the failure.
            if (!allAnswered()) return "no question or no failure reported";
            if (!shownMessages.last().contains("is full")) return "no reason given: " + shownMessages.last().toStdString();
            if (readFile(site + "large.htm") != QByteArray(200 * 1024, 'L')) return "the source was damaged";
            if (readFile(tiny + "large.htm") != "old large") return "the target was damaged";
        }
        // Hidden files are listed too, so any partial or temporary copy left by a failed write
        // would show up here.
        const QStringList left = QDir(tiny).entryList(QDir::Files | QDir::Hidden);
        if (left != (QStringList{"large.htm", "small.htm"})) return "work files left: " + left.join(',').toStdString();
        if (listNames() != (QStringList{"large.htm", "small.htm"})) return "the list changed";

        // A small file moves across: it is copied, checked, and only then gone from the source.
        mainWindow->draggedFileNames = {"small.htm"};
        // small.htm was copied to tiny earlier, so moving it now first asks to replace that copy.
        expectMsgBox("replace the existing file", vbYes);
        frmMenuInstance()->mnuDragDropMove_Click();
        if (QFileInfo::exists(site + "small.htm") || readFile(tiny + "small.htm") != "small page")
            return "the small file did not move";
        // Once the move succeeds the source list drops the name, leaving only large.htm.
        if (listNames() != QStringList{"large.htm"}) return "the moved file is still listed";
        return {};
    });
    if (code == 77) GTEST_SKIP() << message;
    EXPECT_EQ(code, 0) << message;
}

TEST_F(DragDropTest, FilesDroppedOnADocumentOrTheDocumentAreaOpen) {
    diskFile("site/a.htm", "aaa");
    diskFile("site/b.htm", "bbb");
    diskFile("site/c.htm", "ccc");
    const QString outside = writeFile("desk/page.htm", "<p>desk</p>");
    showSite();
    newDocument();
    RichTextBox* editor = activeDocument()->txtMain;
    editor->setText("keep");
    QWidget* area = mainWindow->mdiArea()->viewport();

    // Plain text dragged in is no drop.
    auto* text = new QMimeData;
    text->setText("words");
    // Mime data carrying only text has no files, so the editor refuses it and dropOn returns
    // false.
    EXPECT_FALSE(dropOn(editor->viewport(), QPoint(5, 5), text));

    EXPECT_TRUE(dropOn(editor->viewport(), QPoint(5, 5), fileListDragData({site, {"a.htm", "b.htm"}, 1})));
    EXPECT_EQ(editor->text(), "keep");  // a drop never writes into the page
    QStringList open;
    for (DocumentWindow* doc : documentWindows()) open << doc->filePath;
    // The untitled document made first stays first; the dropped files open after it in the order
    // they were dragged.
    EXPECT_EQ(open, (QStringList{"Untitled_0", site + "a.htm", site + "b.htm"}));

    // A right-button drag over the document area opens the file like a left one; no chooser is set
    // for a menu.
    EXPECT_TRUE(dropOn(area, QPoint(600, 300), fileListDragData({site, {"c.htm"}, 2})));
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(outside), QUrl::fromLocalFile(workDir), QUrl("https://example.org/")});
    // Of the three addresses only the local file opens: the folder and the web address are
    // skipped, so the count goes from 4 to 5.
    EXPECT_TRUE(dropOn(area, QPoint(600, 300), files));
    EXPECT_EQ(Form::documentCount(), 5);
    // The last file opened becomes the active document.
    EXPECT_EQ(activeDocument()->filePath, outside);
}

TEST_F(DragDropTest, ADragStartsOnlyAfterARealMoveAndOnlyTheTreeAndDocumentsTakeIt) {
    diskFile("site/a.htm", "aaa");
    showSite();
    QList<int> started;
    // The hook records the button number each drag starts with, 1 for left and 2 for right, in
    // place of running a real drag.
    mainWindow->filList->onStartDrag = [&started](int button) { started << button; };
    QAbstractItemView* view = mainWindow->filList->currentView();
    const QPoint at = view->visualRect(mainWindow->filList->model()->index(0, 0)).center();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        const qsizetype before = started.size();
        sendMouse(view->viewport(), QEvent::MouseButtonPress, at, button, button);
        // A one-pixel move stays under QApplication::startDragDistance, so no drag starts yet.
        sendMouse(view->viewport(), QEvent::MouseMove, at + QPoint(1, 0), Qt::NoButton, button);
        EXPECT_EQ(started.size(), before) << "a shaky click is no drag";
        // Moving one pixel past the start distance starts the drag; the release ends the round so
        // the next button starts from rest.
        sendMouse(view->viewport(), QEvent::MouseMove, at + QPoint(0, QApplication::startDragDistance() + 1),
                  Qt::NoButton, button);
        sendMouse(view->viewport(), QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    EXPECT_EQ(started, (QList<int>{1, 2}));

    // Over the tree the node under the pointer shows where the files would go; empty space,
    // the file list and the panel's tab strip take no drop.
    PaneTree* tree = mainWindow->treMain;
    auto* data = fileListDragData({site, {"a.htm"}, 1});
    // Only MoveAction is offered here; the tree still accepts the drag over a folder and
    // highlights that node.
    QDragEnterEvent enter(pointOf(disk + "/other"), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(pointOf(disk + "/other"), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(tree->dropHighlight(), node(disk + "/other"));
    // Leaving the tree must clear the highlight, or a stale node would stay marked after the drag
    // goes elsewhere.
    QDragLeaveEvent leave;
    QApplication::sendEvent(tree->viewport(), &leave);
    EXPECT_EQ(tree->dropHighlight(), nullptr);
    delete data;
    // With drop set to false only the move is sent, to check blank space at the bottom of the tree
    // is refused.
    EXPECT_FALSE(dropOn(tree->viewport(), QPoint(5, tree->viewport()->height() - 3),
                        fileListDragData({site, {"a.htm"}, 1}), false));
    // The file list, the panel's tab widget and its tab bar each turn drops off, so they never
    // take a drag.
    EXPECT_FALSE(view->viewport()->acceptDrops());
    EXPECT_FALSE(mainWindow->tbsMain->acceptDrops());
    EXPECT_FALSE(mainWindow->tbsMain->tabBar()->acceptDrops());
}

// A file manager names a file that is not UTF-8 by its bytes ("caf%E9.html"); Qt's local path of
// that address is "caf\uFFFD.html", the name of another file beside it.
TEST_F(DragDropTest, ADropFromTheDesktopOpensTheFileItsAddressNames) {
    // The file is made from its native bytes; the second file beside it carries the name Qt's
    // decoding would produce.
    const QString latin = diskFile(pathFromNative("site/caf\xe9.html"), "<p>latin</p>");
    diskFile(QString::fromUtf8("site/caf\xef\xbf\xbd.html"), "<p>twin</p>");
    openMainWindow();
    auto* files = new QMimeData;
    // The address is built by hand from the native bytes, percent-encoded with slashes kept and
    // ended by CRLF as in a URI list, so it names the file by bytes as a file manager would.
    files->setData("text/uri-list", "file://" + nativePath(latin).toPercentEncoding("/") + "\r\n");
    EXPECT_TRUE(dropOn(mainWindow->mdiArea()->viewport(), QPoint(600, 300), files));
    // Exactly one document opens, and it is the file the address names, checked by its content,
    // not its twin.
    ASSERT_EQ(Form::documentCount(), 1);
    EXPECT_EQ(activeDocument()->filePath, latin);
    EXPECT_EQ(activeDocument()->txtMain->text(), "<p>latin</p>");
}

}  // namespace
}  // namespace kavrin::test
