// The file list and its commands over a temporary folder.
#include <unistd.h>

#include <QTest>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>

#include "documents/docfile.h"
#include "documents/fileops.h"
#include "nameshapes.h"
#include "panes_fixture.h"
#include "platform/files/filenames.h"
#include "platform/files/posixfile.h"
#include "platform/system/screen.h"
#include "platform/forms/propertieswindow.h"
#include "platform/files/settingsstore.h"
#include "tagdialogs/text/frmHrefAnchor.h"

namespace kavrin::test {
namespace {

// Each test gets a site folder with a sub folder, plus a separate other folder, under the
// fixture's disk. site holds the site path with a trailing slash so names can be appended to it.
class FileListTest : public PanesTest {
protected:
    void SetUp() override {
        PanesTest::SetUp();
        site = disk + "/site/";
        makeFolder("site/sub");
        makeFolder("other");
    }

    // The main window with the list showing the site folder.
    void showSite() {
        // The assertion on the list's path makes every later list check start from the site
        // folder.
        openMainWindow();
        mainWindow->setTreePath(disk + "/site");
        ASSERT_EQ(mainWindow->files->path(), disk + "/site");
    }

    // The window is found among the open documents by its exact path. On failure a test failure is
    // recorded and nullptr is returned, so callers assert on the result.
    DocumentWindow* openDocument(const QString& path) {
        mainWindow->openFile(path);
        for (DocumentWindow* doc : documentWindows())
            if (doc->filePath == path) return doc;
        ADD_FAILURE() << "not opened: " << path.toStdString();
        return nullptr;
    }

    // One typed character leaves the document unsaved, which makes a later close ask whether to
    // save changes.
    void change(DocumentWindow* doc) {
        QTest::keyClicks(doc->txtMain, "x");
        ASSERT_FALSE(doc->fileSaved);
    }

    // Looks for the name in the trash's files folder.
    bool trashed(const QString& name) const { return QFile::exists(trashFiles() + name); }

    // Several files go to the trash one a turn of the event loop.
    static void deleteSeveral() {
        // Deleting several files continues over later turns of the event loop. Waiting up to 60 s
        // for runsInTurns to reach zero lets the expectations see the finished result.
        mainWindow->mnuFileListDelete_Click();
        ASSERT_TRUE(QTest::qWaitFor([] { return runsInTurns() == 0; }, 60000));
    }

    QString site;
};

TEST_F(FileListTest, ListsTheFilesOfTheFilterWithSizeTypeAndDate) {
    diskFile("site/index.html", "");
    diskFile("site/b.HTM", QByteArray(1024, 'b'));
    diskFile("site/notes.txt", "notes");
    diskFile("site/photo.JPG", "jpg");
    diskFile("site/README", "read me");
    diskFile("site/.hidden.htm", "hidden");
    showSite();

    FileListView* list = mainWindow->filList;
    // The first filter shows .html and .htm in any case, while the hidden .hidden.htm is left out
    // under every filter. b.HTM's 1024 bytes show as 2KB and the empty index.html as 1KB.
    EXPECT_EQ(listNames(), (QStringList{"b.HTM", "index.html"}));
    const int b = listRow("b.HTM");
    EXPECT_EQ(list->subItem(b, 1), "2KB");
    EXPECT_EQ(list->subItem(b, 2), "HTM");
    EXPECT_EQ(list->subItem(listRow("index.html"), 1), "1KB");
    EXPECT_EQ(list->iconKey(b), "htm");
    // The date column shows the modification time cut to whole seconds, in the system locale's
    // short format.
    const QDateTime modified = QFileInfo(site + "b.HTM").lastModified();
    EXPECT_EQ(list->subItem(b, 3),
              QLocale::system().toString(QDateTime::fromSecsSinceEpoch(modified.toSecsSinceEpoch()),
                                         QLocale::ShortFormat));

    // Menu items count from 0 while currentFilter counts from 1, so item 1 selects filter 2. That
    // filter shows only notes.txt, and the menu checks move with it.
    mainWindow->mnuFileListFilter_Click(1);
    EXPECT_EQ(currentFilter, 2);
    EXPECT_EQ(listNames(), QStringList{"notes.txt"});
    EXPECT_FALSE(mainWindow->mnuFileListFilter[0]->isChecked());
    EXPECT_TRUE(mainWindow->mnuFileListFilter[1]->isChecked());

    mainWindow->mnuFileListFilter_Click(2);
    EXPECT_EQ(listNames(), (QStringList{"b.HTM", "index.html", "notes.txt", "photo.JPG", "README"}));
    EXPECT_EQ(list->subItem(listRow("photo.JPG"), 2), "GIF");
    EXPECT_EQ(list->subItem(listRow("README"), 2), "???");

    // Item 0 applies the first filter.
    mainWindow->mnuFileListFilter_Click(0);
    EXPECT_EQ(currentFilter, 1);
    EXPECT_EQ(listNames(), (QStringList{"b.HTM", "index.html"}));

    // A new file shows up when the list is filled again.
    diskFile("site/new.htm");
    // The list picks up new files only when it is filled again.
    mainWindow->populateFileList();
    EXPECT_EQ(listNames(), (QStringList{"b.HTM", "index.html", "new.htm"}));
    // An empty folder gives an empty list.
    clickNode(node(disk + "/other"));
    EXPECT_EQ(list->count(), 0);
}

TEST_F(FileListTest, AColumnClickSortsAndTurnsTheOrderRound) {
    diskFile("site/a.htm", QByteArray(5000, 'a'));
    diskFile("site/B.htm", QByteArray(100, 'b'));
    diskFile("site/c.htm", QByteArray(20000, 'c'));
    showSite();
    EXPECT_EQ(listNames(), (QStringList{"a.htm", "B.htm", "c.htm"}));

    // The header is clicked as a user does; the order starts out ascending, so it turns.
    QHeaderView* header = mainWindow->filList->reportView()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionPosition(0) + 5, header->height() / 2));
    // Names sort without case, so B sits between a and c. The list started ascending, so this
    // click turns it to descending.
    EXPECT_EQ(listNames(), (QStringList{"c.htm", "B.htm", "a.htm"}));
    // The handler numbers columns from 1, so column 1 is header section 0. Every click turns the
    // order, whichever column it lands on, so this one sorts names ascending again.
    mainWindow->filList_ColumnClick(1);
    EXPECT_EQ(listNames(), (QStringList{"a.htm", "B.htm", "c.htm"}));

    // Sizes sort by the bytes they stand for, not by their text.
    mainWindow->filList_ColumnClick(2);
    EXPECT_EQ(listNames(), (QStringList{"c.htm", "a.htm", "B.htm"}));
    mainWindow->filList_ColumnClick(2);
    EXPECT_EQ(listNames(), (QStringList{"B.htm", "a.htm", "c.htm"}));
    // The header's indicator shows section 1, which is column 2 counted from zero.
    EXPECT_EQ(header->sortIndicatorSection(), 1);

    // A refill keeps the order.
    diskFile("site/big.htm", QByteArray(9000, 'x'));
    mainWindow->populateFileList();
    // big.htm's 9000 bytes put it between a.htm's 5000 and c.htm's 20000 in the kept ascending
    // size order.
    EXPECT_EQ(listNames(), (QStringList{"B.htm", "a.htm", "big.htm", "c.htm"}));
}

// A save by the program of a file the list shows: its row tells the size and time the file has
// now, and a list sorted by either puts it where it now belongs.
TEST_F(FileListTest, ASavedFileShowsItsNewSizeAndTimeInTheList) {
    const QString page = diskFile("site/page.html", QByteArray(1000, 'x'));
    // page.html gets the older time and other.html a newer one, so saving page.html must move it
    // from last to first under a newest-first sort.
    const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5, 6));
    auto setTime = [](const QString& path, const QDateTime& time) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    };
    setTime(page, longAgo);
    setTime(diskFile("site/other.html", "o"), QDateTime(QDate(2010, 1, 1), QTime(0, 0)));
    showSite();
    FileListView* list = mainWindow->filList;
    mainWindow->filList_ColumnClick(4);  // newest first
    ASSERT_EQ(listNames(), (QStringList{"other.html", "page.html"}));
    ASSERT_EQ(list->subItem(1, 1), "1KB");
    ASSERT_EQ(list->subItem(1, 3), QLocale::system().toString(longAgo, QLocale::ShortFormat));
    // Selecting the row lets the test check that the selection follows the row when it moves.
    list->selectOnly(1);

    DocumentWindow* doc = openDocument(page);
    ASSERT_NE(doc, nullptr);
    // Thirty more bytes make a second kilobyte.
    QTest::keyClicks(doc->txtMain, QString(30, 'y'));
    QTest::keyClick(doc->txtMain, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(doc->fileSaved);
    const QFileInfo saved(page);
    // 1030 bytes are one whole kilobyte plus one, so the size column goes from 1KB to 2KB.
    ASSERT_EQ(saved.size(), 1030);

    EXPECT_EQ(listNames(), (QStringList{"page.html", "other.html"}));
    EXPECT_EQ(list->selectedRows(), QList<int>{0});
    EXPECT_EQ(list->subItem(0, 1), "2KB");
    EXPECT_EQ(list->subItem(0, 3),
              QLocale::system().toString(QDateTime::fromSecsSinceEpoch(saved.lastModified().toSecsSinceEpoch()),
                                         QLocale::ShortFormat));
}

// Each shape of name has a row of its own, which opens its own file and inserts a link a browser
// follows to that file: nothing of the name is read as an escape, a cut or a byte-order mark.
TEST_F(FileListTest, EveryShapeOfNameOpensAndLinksItsOwnFile) {
    // Each shape's file holds text of its own, so the content check after opening tells which file
    // was reached.
    for (const NameShape& shape : nameShapes()) diskFile("site/" + pathFromNative(shape.name), shapeText(shape.name));
    const QString page = diskFile("site/index.html", "");
    showSite();
    // There is one row per shape plus one for index.html; a shape whose name collapsed into
    // another would leave the count short.
    ASSERT_EQ(mainWindow->filList->count(), nameShapes().size() + 1) << listNames().join('|').toStdString();

    DocumentWindow* doc = openDocument(page);
    ASSERT_NE(doc, nullptr);
    for (const NameShape& shape : nameShapes()) {
        const QString address = pathFromNative(shape.address);
        // Selecting a shape's row and choosing Insert opens the link dialog, which must offer that
        // shape's address. OK then writes the address into the page as an href.
        mainWindow->filList->selectOnly(listRow(pathFromNative(shape.name)));
        expectModal("frmHrefAnchor", [&](Form& dialog) {
            auto* link = dynamic_cast<frmHrefAnchor*>(&dialog);
            ASSERT_NE(link, nullptr);
            EXPECT_EQ(link->cboHref->currentText(), address) << shape.name.toStdString();
            link->cmdOk->click();
        });
        mainWindow->mnuFileListInsert_Click();
        EXPECT_TRUE(doc->txtMain->text().contains("href=\"" + address + "\"", Qt::CaseInsensitive))
            << shape.name.toStdString() << ": " << doc->txtMain->text().toStdString();
    }
    // Marking the page saved lets it close without a save question.
    doc->fileSaved = true;
    doc->unload();

    for (const NameShape& shape : nameShapes()) {
        const QString path = site + pathFromNative(shape.name);
        mainWindow->filList->selectOnly(listRow(pathFromNative(shape.name)));
        mainWindow->mnuFileListOpen_Click();
        // Opening from the list finishes over event-loop turns, so the wait comes before the
        // active document is examined.
        ASSERT_TRUE(QTest::qWaitFor([] { return runsInTurns() == 0; }, 60000));
        ASSERT_NE(activeDocument(), nullptr);
        EXPECT_EQ(activeDocument()->filePath, path) << shape.name.toStdString();
        EXPECT_EQ(activeDocument()->txtMain->text().toUtf8(), shapeText(shape.name)) << shape.name.toStdString();
    }
    // One document is left per shape, since index.html was closed.
    EXPECT_EQ(Form::documentCount(), nameShapes().size());
    // Each file is removed through its native byte path, so the file unlinked is the shape's own.
    for (const NameShape& shape : nameShapes()) ::unlink(nativePath(site + pathFromNative(shape.name)).constData());
}

// The size is how a user tells two names that show alike apart: a save of one shows on its own
// row, and only there, in a folder whose name is not UTF-8 either, listed through a link.
TEST_F(FileListTest, ASaveShowsOnTheRowOfTheNameSavedNotOnItsLookAlike) {
    // latin is named with the byte E9 inside a folder whose name holds the same byte, and twin
    // with the UTF-8 bytes of U+FFFD. Both start at 1000 bytes, which shows as 1KB.
    const QString latin = diskFile(pathFromNative("site/d\xe9/caf\xe9.html"), QByteArray(1000, 'l'));
    const QString twin = diskFile(pathFromNative("site/d\xe9/caf\xef\xbf\xbd.html"), QByteArray(1000, 't'));
    // here is a link to that folder, so the list reaches both files through a path that is UTF-8.
    ASSERT_EQ(::symlink("d\xe9", nativePath(site + "here").constData()), 0);
    showSite();
    mainWindow->files->setPath(site + "here");
    ASSERT_EQ(mainWindow->filList->count(), 2);
    for (const QString& saved : {twin, latin}) {
        const QString other = saved == twin ? latin : twin;
        // The other row's size is read before each save. The check is therefore that the save left
        // that row unchanged, whether it still shows 1KB or already shows 2KB from the first
        // round.
        const QString otherSize = mainWindow->filList->subItem(listRow(fileNameOf(other)), 1);
        DocumentWindow* doc = openDocument(saved);
        ASSERT_NE(doc, nullptr);
        QTest::keyClicks(doc->txtMain, QString(30, 'y'));
        QTest::keyClick(doc->txtMain, Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(doc->fileSaved);
        EXPECT_EQ(mainWindow->filList->subItem(listRow(fileNameOf(saved)), 1), "2KB") << nativePath(saved).toStdString();
        EXPECT_EQ(mainWindow->filList->subItem(listRow(fileNameOf(other)), 1), otherSize);
    }
    ::unlink(nativePath(latin).constData());
    ::unlink(nativePath(twin).constData());
    ::rmdir(nativePath(site + pathFromNative("d\xe9")).constData());
}

// One item whose size changed moves to where the order puts it, past equal ones only when it
// came from past them, and keeps its selection; the others stay.
TEST(FileListViewTest, AnItemWhoseSortValueChangedMovesToItsPlaceAlone) {
    FileListView list;
    const QDateTime time(QDate(2020, 1, 1), QTime(0, 0));
    for (const auto& [name, size] : {std::pair{"a", 10}, {"b", 20}, {"c", 20}, {"d", 30}, {"e", 40}})
        list.addItem(name, "htm", QString(), size, "HTM", QString(), time);
    // setSort(1, false) sorts by size ascending, as the order abcde with sizes 10, 20, 20, 30, 40
    // shows; with true the order descends.
    list.setSort(1, false);
    auto names = [&list] {
        QString all;
        for (int row = 0; row < list.count(); ++row) all += list.text(row);
        return all;
    };
    // resize changes one item's size and returns the row that keepInOrder moved it to.
    auto resize = [&](int row, qint64 size) {
        list.setItemDetails(row, QString(), size, QString(), time);
        return list.keepInOrder(row);
    };
    ASSERT_EQ(names(), "abcde");
    list.selectOnly(4);
    // e drops from 40 to 20 and comes from below b and c, both 20, so it stops after them at row
    // 3. d moves up one row and the selection stays on e.
    EXPECT_EQ(resize(4, 20), 3);  // from below the equal ones: after them
    EXPECT_EQ(names(), "abced");
    EXPECT_EQ(list.selectedRows(), QList<int>{3});
    // a, rising from 10 to 20, comes from above the equal items and stays at row 0. At 50 it goes
    // to the end.
    EXPECT_EQ(resize(0, 20), 0);  // from above: before them
    EXPECT_EQ(resize(0, 50), 4);
    EXPECT_EQ(names(), "bceda");
    // At 5, e is now the smallest, so it moves to row 0 and is still selected.
    EXPECT_EQ(resize(2, 5), 0);
    EXPECT_EQ(names(), "ebcda");
    EXPECT_EQ(list.selectedRows(), QList<int>{0});

    list.setSort(1, true);
    // Descending gives a 50, d 30, b 20, c 20, e 5, with b and c keeping their relative order.
    ASSERT_EQ(names(), "adbce");
    EXPECT_EQ(resize(4, 100), 0);
    EXPECT_EQ(names(), "eadbc");
    // At 25, a falls behind d's 30 and ahead of b's 20, landing at row 2.
    EXPECT_EQ(resize(1, 25), 2);
    EXPECT_EQ(names(), "edabc");
}

TEST_F(FileListTest, TheViewStyleIsShownCheckedAndKept) {
    diskFile("site/a.htm");
    showSite();
    FileListView* list = mainWindow->filList;
    auto checks = [this] {
        QString marks;
        for (QAction* a : mainWindow->mnuFileListViewStyle) marks += a->isChecked() ? "x" : "-";
        return marks;
    };
    // The report view, item 2, is checked at the start.
    EXPECT_EQ(checks(), "--x");

    // Item 0 is small icons flowing left to right. The index is stored in the ListView setting,
    // written with a leading space.
    mainWindow->mnuFileListViewStyle_Click(0);
    EXPECT_EQ(list->view(), FileListView::SmallIcons);
    EXPECT_TRUE(list->iconView()->isVisible());
    EXPECT_FALSE(list->reportView()->isVisible());
    EXPECT_EQ(list->iconView()->flow(), QListView::LeftToRight);
    EXPECT_EQ(checks(), "x--");
    EXPECT_EQ(getSetting("Kavrin Pro", "Settings", "ListView"), " 0");

    // Item 1 is the list style: the same icon view, flowing top to bottom.
    mainWindow->mnuFileListViewStyle_Click(1);
    EXPECT_EQ(list->iconView()->flow(), QListView::TopToBottom);
    EXPECT_EQ(checks(), "-x-");
    EXPECT_EQ(getSetting("Kavrin Pro", "Settings", "ListView"), " 1");

    mainWindow->mnuFileListViewStyle_Click(2);
    EXPECT_TRUE(list->reportView()->isVisible());

    // Another index changes nothing that shows, but is kept all the same.
    mainWindow->mnuFileListViewStyle_Click(7);
    // An index with no style of its own leaves the report view and its check in place, yet the
    // setting records 7.
    EXPECT_EQ(list->view(), FileListView::Report);
    EXPECT_EQ(checks(), "--x");
    EXPECT_EQ(getSetting("Kavrin Pro", "Settings", "ListView"), " 7");

    // The menu's items run the same handler.
    mainWindow->mnuFileListViewStyle[1]->trigger();
    EXPECT_EQ(list->view(), FileListView::List);
}

TEST_F(FileListTest, ThePopUpMenuOffersWhatTheSelectionAllows) {
    diskFile("site/a.htm");
    diskFile("site/b.htm");
    showSite();
    QAbstractItemView* view = mainWindow->filList->currentView();
    // Right-clicks in the current view and reads the enabled state of Open, Insert, Delete, Rename
    // and Properties, in that order, as x or -.
    auto rightClick = [&](const QPoint& at) {
        QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_TRUE(mainWindow->mnuFileList->isVisible());
        QString on;
        for (QAction* a : {mainWindow->mnuFileListOpen, mainWindow->mnuFileListInsert, mainWindow->mnuFileListDelete,
                           mainWindow->mnuFileListRename, mainWindow->mnuFileListProperties})
            on += a->isEnabled() ? "x" : "-";
        mainWindow->mnuFileList->hide();
        return on;
    };
    const QRect first = view->visualRect(mainWindow->filList->model()->index(0, 0));
    const QRect second = view->visualRect(mainWindow->filList->model()->index(1, 0));

    // A click below the rows selects nothing, so every item is off.
    EXPECT_EQ(rightClick(QPoint(5, view->viewport()->height() - 5)), "-----");
    // With one file selected and no document open, only Insert is off.
    EXPECT_EQ(rightClick(first.center()), "x-xxx");
    selectFiles({"a.htm", "b.htm"});
    // With two files selected, Rename and Properties are off as well.
    EXPECT_EQ(rightClick(second.center()), "x-x--");

    openDocument(site + "a.htm");
    mainWindow->filList->selectOnly(listRow("b.htm"));
    // Once a document is open, Insert is offered too, and the Filters and View submenus stay
    // enabled.
    EXPECT_EQ(rightClick(second.center()), "xxxxx");
    EXPECT_TRUE(mainWindow->mnuFileListFilters->menuAction()->isEnabled());
    EXPECT_TRUE(mainWindow->mnuFileListView->menuAction()->isEnabled());
}

TEST_F(FileListTest, DoubleClickAndEnterOpenTextAndHandPicturesToTheImageDialog) {
    diskFile("site/page.htm", "<p>page</p>");
    diskFile("site/photo.JPG", "jpg");
    diskFile("site/icon.ico", "ico");
    diskFile("site/notes.txt", "notes");
    showSite();
    // Filter item 2 shows every file, so the picture and the text file are listed.
    mainWindow->mnuFileListFilter_Click(2);
    FileListView* list = mainWindow->filList;

    list->selectOnly(listRow("page.htm"));
    const QRect page = list->currentView()->visualRect(list->model()->index(listRow("page.htm"), 0));
    // A double-click on a page opens it as a document.
    QTest::mouseDClick(list->currentView()->viewport(), Qt::LeftButton, Qt::NoModifier, page.center());
    QApplication::processEvents();
    ASSERT_EQ(Form::documentCount(), 1);
    EXPECT_EQ(documentWindows().first()->filePath, site + "page.htm");

    list->selectOnly(listRow("photo.JPG"));
    // A picture is not opened as text. The image dialog gets the path through dialogKind, no
    // document is added, and the program is not left busy.
    expectModal("frmImage", [&](Form& dialog) {
        EXPECT_EQ(dialogKind, site + "photo.JPG");
        dialog.unload();
    });
    mainWindow->filList_DblClick();
    EXPECT_EQ(Form::documentCount(), 1);
    EXPECT_EQ(tagDialogRequests(), QStringList{"frmImage: " + site + "photo.JPG"});
    EXPECT_FALSE(isBusy());

    list->selectOnly(listRow("notes.txt"));
    list->currentView()->setFocus();
    // Return on a selected text file opens it, as a double-click does.
    QTest::keyClick(list->currentView(), Qt::Key_Return);
    EXPECT_EQ(Form::documentCount(), 2);
    EXPECT_EQ(activeDocument()->filePath, site + "notes.txt");

    // Nothing selected, nothing opened.
    list->setSelected(listRow("notes.txt"), false);
    mainWindow->filList_DblClick();
    EXPECT_EQ(Form::documentCount(), 2);
}

TEST_F(FileListTest, NoMoreThan99DocumentsOpenFromTheList) {
    diskFile("site/page.htm", "<p>page</p>");
    showSite();
    // 99 blank documents fill the limit, so opening one more from the list is refused with a
    // notice and the count stays at 99.
    for (int i = 0; i < 99; ++i) newDocument();
    ASSERT_EQ(Form::documentCount(), 99);
    mainWindow->filList->selectOnly(listRow("page.htm"));
    expectMsgBox("You already have 99 documents open.", vbOK);
    mainWindow->filList_DblClick();
    EXPECT_EQ(Form::documentCount(), 99);
    EXPECT_FALSE(isBusy());
}

TEST_F(FileListTest, EditOpensEverySelectedFileAsADocument) {
    diskFile("site/a.htm", "a");
    diskFile("site/photo.jpg", "jpg");
    diskFile("site/c.txt", "c");
    showSite();
    mainWindow->mnuFileListFilter_Click(2);
    newDocument();  // the untouched "Untitled_0" makes way
    ASSERT_EQ(documentWindows().first()->filePath, "Untitled_0");

    selectFiles({"a.htm", "photo.jpg", "c.txt"});
    mainWindow->mnuFileListOpen_Click();
    // Edit opens the files over event-loop turns, and the wait lets all three arrive.
    ASSERT_TRUE(QTest::qWaitFor([] { return runsInTurns() == 0; }, 60000));
    QStringList paths;
    for (DocumentWindow* doc : documentWindows()) paths << doc->filePath;
    // The picture opens as text too, and Untitled_0 is no longer among the documents.
    EXPECT_EQ(paths, (QStringList{site + "a.htm", site + "c.txt", site + "photo.jpg"}));
    EXPECT_FALSE(isBusy());
}

// The user goes on working while ten files open. What is typed meanwhile goes into the page the
// user is in (clicked into after choosing Edit, or reached with Ctrl+Tab), which stays in front,
// and never into a page being opened: those hold their files and stay saved. One who works in
// the file list instead types into the list, and stays there.
TEST_F(FileListTest, KeysTypedWhileTenFilesOpenGoIntoThePageTheUserIsIn) {
    enableBrowserAndDesigner = true;
    QStringList names;
    for (int i = 0; i < 10; ++i) {
        names << QString("p%1.htm").arg(i);
        diskFile("site/" + names.back(), QString("<p>%1</p>\r\n").arg(i).toUtf8().repeated(2000));
    }
    diskFile("other/mine.htm", "<p>mine</p>\r\n");
    showSite();
    mainWindow->activateWindow();
    QApplication::setActiveWindow(mainWindow);
    DocumentWindow* mine = openDocument(disk + "/other/mine.htm");
    ASSERT_NE(mine, nullptr);
    // opened tells the ten list files apart from mine by file name.
    auto opened = [&names, this](DocumentWindow* doc) { return names.contains(QFileInfo(doc->filePath).fileName()); };
    auto expectOpenedUntouched = [&] {
        for (DocumentWindow* doc : documentWindows()) {
            if (!opened(doc)) continue;
            EXPECT_EQ(doc->txtMain->text().toUtf8(), readFile(doc->filePath)) << doc->filePath.toStdString();
            EXPECT_TRUE(doc->fileSaved) << doc->filePath.toStdString();
        }
    };

    // Edit from the list's menu, then a click back into the page and typing, wherever the keys go.
    selectFiles(names);
    mainWindow->filList->setFocus();
    mainWindow->mnuFileListOpen_Click();
    // Right after the command fewer than eleven documents are open, which shows the rest arrive
    // later.
    ASSERT_LT(Form::documentCount(), 11) << "the files open after the command, one at a time";
    QTest::mouseClick(mine->txtMain->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QHash<DocumentWindow*, QString> typed;
    int round = 0;
    DocumentWindow* switchedTo = nullptr;
    // Each round types one letter into whatever holds focus and credits it to the active document.
    // Rounds stop when no run is left, or after 1000 rounds.
    while (runsInTurns() > 0 && round < 1000) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const char key = char('a' + round % 26);
        QTest::keyClick(focus, key);
        typed[activeDocument()] += QChar(key);
        // Round 4 switches with Ctrl+Tab after its key, so mine receives exactly five keys, a to
        // e.
        if (round == 4) {
            // Ctrl+Tab brings another page in front, one opened already: it is the user's now.
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_Control);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
            switchedTo = activeDocument();
            ASSERT_NE(switchedTo, mine);
        }
        QCoreApplication::processEvents();
        ++round;
    }
    ASSERT_EQ(Form::documentCount(), 11);
    EXPECT_GE(round, 6) << "keys ran between the files";
    EXPECT_EQ(activeDocument(), switchedTo) << "the user's page stays in front";
    EXPECT_EQ(QApplication::focusWidget(), switchedTo->txtMain);
    // Only two documents ever received keys: mine and the one Ctrl+Tab brought to the front.
    ASSERT_EQ(typed.size(), 2) << "into the page clicked into, then the one Ctrl+Tab brought";
    // The click landed at mine's top-left corner, so the keys sit ahead of its text.
    EXPECT_EQ(mine->txtMain->text(), typed.value(mine) + "<p>mine</p>\r\n");
    EXPECT_EQ(typed.value(mine).size(), 5);
    // The page Ctrl+Tab brought had opened whole before a key reached it, and takes them all.
    EXPECT_EQ(switchedTo->txtMain->text(), typed.value(switchedTo) + QString::fromUtf8(readFile(switchedTo->filePath)));
    // Every other list file shows its disk content exactly and is still saved.
    for (DocumentWindow* doc : documentWindows()) {
        if (!opened(doc) || doc == switchedTo) continue;
        EXPECT_EQ(doc->txtMain->text().toUtf8(), readFile(doc->filePath)) << doc->filePath.toStdString();
        EXPECT_TRUE(doc->fileSaved) << doc->filePath.toStdString();
    }

    // Working in the file list: the keys go to the list, and no page takes any.
    for (DocumentWindow* doc : documentWindows())
        if (opened(doc)) doc->fileSaved = true, doc->unload();
    // Only mine is left once the list files close without questions.
    ASSERT_EQ(Form::documentCount(), 1);
    mine->txtMain->setFocus();
    selectFiles(names);
    mainWindow->filList->setFocus();
    mainWindow->mnuFileListOpen_Click();
    // After Edit, focus is on the list or a child of it, and each round asserts that it stays
    // there while the files open.
    const QWidget* list = QApplication::focusWidget();
    ASSERT_TRUE(list == mainWindow->filList || mainWindow->filList->isAncestorOf(list));
    while (runsInTurns() > 0) {
        ASSERT_EQ(QApplication::focusWidget(), list);
        QTest::keyClick(QApplication::focusWidget(), 'q');
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(Form::documentCount(), 11);
    // Keys typed into the list changed none of the pages, and mine keeps exactly what it had.
    expectOpenedUntouched();
    EXPECT_EQ(mine->txtMain->text(), typed.value(mine) + "<p>mine</p>\r\n");
    EXPECT_EQ(QApplication::focusWidget(), list);
}

// Whatever the user closes while the files open, the rest open without it, and a program
// that has ended opens nothing more.
TEST_F(FileListTest, ClosingADocumentOrTheProgramWhileFilesOpenIsSafe) {
    QStringList names;
    for (int i = 0; i < 6; ++i) {
        names << QString("p%1.htm").arg(i);
        diskFile("site/" + names.back(), "<p></p>");
    }
    showSite();
    selectFiles(names);
    mainWindow->mnuFileListOpen_Click();
    // Only one document exists right after Edit. Closing the active document twice, with the event
    // loop run in between, leaves four of the six once the rest arrive.
    ASSERT_EQ(Form::documentCount(), 1);
    mainWindow->mnuFileClose_Click();
    QCoreApplication::processEvents();
    mainWindow->mnuFileClose_Click();
    ASSERT_TRUE(QTest::qWaitFor([] { return runsInTurns() == 0; }, 60000));
    EXPECT_EQ(Form::documentCount(), 4);

    selectFiles(names);
    mainWindow->mnuFileListOpen_Click();
    // Unloading the main window while files are still waiting to open ends with no documents and
    // nothing busy.
    ASSERT_TRUE(mainWindow->unload());
    ASSERT_TRUE(QTest::qWaitFor([] { return runsInTurns() == 0; }, 60000));
    EXPECT_EQ(Form::documentCount(), 0);
    EXPECT_FALSE(isBusy());
}

TEST_F(FileListTest, InsertHandsPicturesAndOtherFilesToTheirDialogs) {
    diskFile("site/photo.jpg", "jpg");
    diskFile("site/other.htm", "x");
    showSite();
    mainWindow->mnuFileListFilter_Click(2);
    mainWindow->filList->selectOnly(listRow("photo.jpg"));
    mainWindow->mnuFileListInsert_Click();
    EXPECT_TRUE(tagDialogRequests().isEmpty());  // no document to insert into

    newDocument();
    // An untitled document cannot hold a relative path: the notice says so first.
    expectModal("frmDontShow", [](Form& notice) { notice.unload(); });
    // Both expected dialogs are queued before the click: the notice comes first, then the image
    // dialog.
    expectModal("frmImage", [](Form& dialog) { dialog.unload(); });
    mainWindow->mnuFileListInsert_Click();
    mainWindow->filList->selectOnly(listRow("other.htm"));
    EXPECT_EQ(mainWindow->selectedFileListPath(), site + "other.htm");
    expectModal("frmDontShow", [](Form& notice) { notice.unload(); });
    expectModal("frmHrefAnchor", [](Form& dialog) {
        auto* link = dynamic_cast<frmHrefAnchor*>(&dialog);
        ASSERT_NE(link, nullptr);
        EXPECT_TRUE(link->cboHref->currentText().endsWith("other.htm"));
        dialog.unload();
    });
    mainWindow->mnuFileListInsert_Click();
    // Each dialog request is recorded with its title, and dialogKind is cleared after both.
    EXPECT_EQ(tagDialogRequests(), (QStringList{"frmImage: Insert image", "frmHrefAnchor: Insert href"}));
    EXPECT_EQ(dialogKind, "");
    EXPECT_FALSE(isBusy());
}

TEST_F(FileListTest, RenameRefusesNamesThatWouldReplaceMoveOrMisnameAFile) {
    diskFile("site/a.htm", "A");
    diskFile("site/b.htm", "B");
    diskFile("site/.c.htm", "C");
    showSite();
    FileListView* list = mainWindow->filList;
    // refused tries a name on a.htm and checks that the edit was cancelled and that the file and
    // the row's label are unchanged. An empty message means no box is expected.
    auto refused = [&](const QString& name, const QString& message) {
        list->selectOnly(listRow("a.htm"));
        if (!message.isEmpty()) expectMsgBox(message, vbOK);
        int cancel = 0;
        mainWindow->filList_AfterLabelEdit(cancel, name);
        EXPECT_EQ(cancel, 1) << name.toStdString();
        EXPECT_EQ(readFile(site + "a.htm"), "A") << name.toStdString();
        EXPECT_EQ(list->text(listRow("a.htm")), "a.htm");
    };
    const QString exists = "Error renaming a.htm.  A file with the name you specified already exists.";
    refused("b.htm", exists);
    refused(".c.htm", exists);  // a hidden file is still a file
    refused("sub", exists);     // and so is a folder
    // A name containing a path part is invalid, whether it climbs out with .. or goes down as in
    // a/b, so a rename cannot move the file out of its folder.
    refused("../x.htm", "Error renaming a.htm.  '../x.htm' is not a valid file name.");
    refused("a/b", "is not a valid file name.");
    refused("..", "is not a valid file name.");
    refused("a.htm", QString());  // the same name changes nothing
    refused("", QString());
    EXPECT_FALSE(QFile::exists(disk + "/x.htm"));
    EXPECT_EQ(readFile(site + "b.htm"), "B");
    EXPECT_EQ(readFile(site + ".c.htm"), "C");

    openDocument(site + "a.htm");
    // A file that is open as a document cannot be renamed.
    refused("z.htm", "Can't rename 'a.htm'.\n\nThis file is currently in use.");
}

TEST_F(FileListTest, RenameInPlaceAsksBeforeChangingTheExtension) {
    diskFile("site/a.htm", "A");
    diskFile("site/README", "R");
    showSite();
    // All files are shown so that README is listed.
    mainWindow->mnuFileListFilter_Click(2);
    FileListView* list = mainWindow->filList;

    list->selectOnly(listRow("a.htm"));
    // Changing an extension asks first; answering No leaves both the file and its label as they
    // were.
    expectMsgBox("If you change a filename extension the file may become unusable.", vbNo);
    mainWindow->mnuFileListRename_Click();
    typeIntoEditor(list->currentView()->viewport(), "a.html");
    EXPECT_TRUE(QFile::exists(site + "a.htm"));
    EXPECT_EQ(list->text(listRow("a.htm")), "a.htm");

    // Yes renames the file, and the type column follows the new name, .html giving HTM.
    expectMsgBox("Are you sure you want to change it.", vbYes);
    mainWindow->mnuFileListRename_Click();
    typeIntoEditor(list->currentView()->viewport(), "a.html");
    EXPECT_EQ(readFile(site + "a.html"), "A");
    EXPECT_FALSE(QFile::exists(site + "a.htm"));
    const int row = listRow("a.html");
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->subItem(row, 2), "HTM");

    // A name without an extension may get one without a question, in the icon views too.
    mainWindow->mnuFileListViewStyle_Click(1);
    // In the list style the editor sits in the icon view's viewport. Adding an extension to a name
    // that has none asks nothing.
    list->selectOnly(listRow("README"));
    mainWindow->mnuFileListRename_Click();
    typeIntoEditor(list->currentView()->viewport(), "README.txt");
    EXPECT_EQ(readFile(site + "README.txt"), "R");
    EXPECT_EQ(list->subItem(listRow("README.txt"), 2), "TXT");
    // allAnswered confirms that every queued box was used, so no question went unasked.
    EXPECT_TRUE(allAnswered());
}

TEST_F(FileListTest, RenameWorksInTheFolderTheListShows) {
    diskFile("site/a.htm", "site");
    diskFile("other/a.htm", "other");
    showSite();
    // The tree's selection moves by keyboard; the list still shows the site folder.
    mainWindow->treMain->selectNode(node(disk + "/other"));
    mainWindow->filList->selectOnly(listRow("a.htm"));
    int cancel = 0;
    mainWindow->filList_AfterLabelEdit(cancel, "b.htm");
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(readFile(site + "b.htm"), "site");
    EXPECT_EQ(readFile(disk + "/other/a.htm"), "other");
}

TEST_F(FileListTest, DeleteSendsOneFileToTheTrash) {
    diskFile("site/a.htm", "A");
    diskFile("site/b.htm", "B");
    showSite();
    mainWindow->filList->selectOnly(listRow("a.htm"));
    // The question names the file by its full path.
    expectMsgBox("Send '" + site + "a.htm' to the recycle bin?", vbNo);
    mainWindow->mnuFileListDelete_Click();
    EXPECT_TRUE(QFile::exists(site + "a.htm"));

    expectMsgBox("Send '" + site + "a.htm' to the recycle bin?", vbYes);
    mainWindow->mnuFileListDelete_Click();
    EXPECT_FALSE(QFile::exists(site + "a.htm"));
    // The file reaches the trash with its content and leaves the list.
    EXPECT_EQ(readFile(trashFiles() + "a.htm"), "A");
    EXPECT_EQ(listNames(), QStringList{"b.htm"});

    // Nothing selected, nothing asked.
    mainWindow->filList->setSelected(0, false);
    mainWindow->mnuFileListDelete_Click();
}

TEST_F(FileListTest, DeletingAnOpenFileClosesItsDocumentFirst) {
    diskFile("site/a.htm", "A");
    showSite();
    DocumentWindow* doc = openDocument(site + "a.htm");
    change(doc);
    mainWindow->filList->selectOnly(listRow("a.htm"));

    // Cancel in the document's own question keeps the document and the file.
    expectMsgBox("to the recycle bin?", vbYes);
    expectMsgBox("'" + site + "a.htm' is currently in use.\n\nDo you want to delete this file anyway?", vbYes);
    expectMsgBox("Save changes to 'a.htm'?", vbCancel);
    mainWindow->mnuFileListDelete_Click();
    EXPECT_EQ(Form::documentCount(), 1);
    EXPECT_EQ(readFile(site + "a.htm"), "A");
    EXPECT_FALSE(trashed("a.htm"));

    expectMsgBox("to the recycle bin?", vbYes);
    // No to the in-use question stops before the save question is asked.
    expectMsgBox("is currently in use.", vbNo);
    mainWindow->mnuFileListDelete_Click();
    EXPECT_EQ(Form::documentCount(), 1);
    EXPECT_TRUE(QFile::exists(site + "a.htm"));

    expectMsgBox("to the recycle bin?", vbYes);
    expectMsgBox("is currently in use.", vbYes);
    // No to saving closes the document without writing, so the trash holds the file's original
    // content, A.
    expectMsgBox("Save changes to 'a.htm'?", vbNo);
    mainWindow->mnuFileListDelete_Click();
    EXPECT_EQ(Form::documentCount(), 0);
    EXPECT_FALSE(QFile::exists(site + "a.htm"));
    EXPECT_EQ(readFile(trashFiles() + "a.htm"), "A");
}

TEST_F(FileListTest, DeletingSeveralFilesAsksForEachOpenOne) {
    for (const char* name : {"a.htm", "b.htm", "c.htm", "d.htm", "e.htm"}) diskFile(QString("site/") + name, name);
    showSite();
    DocumentWindow* b = openDocument(site + "b.htm");
    change(b);
    openDocument(site + "c.htm");
    DocumentWindow* d = openDocument(site + "d.htm");
    change(d);
    selectFiles({"a.htm", "b.htm", "c.htm", "d.htm", "e.htm"});

    // One question covers all five files, then each open file asks on its own, and a changed one
    // also asks to save. a and e, which are not open, go without further questions, and c, being
    // unchanged, gets no save question.
    expectMsgBox("Send the selected files to the recycle bin?", vbYes);
    expectMsgBox("'" + site + "b.htm' is currently in use.", vbYes);
    expectMsgBox("Save changes to 'b.htm'?", vbNo);
    expectMsgBox("'" + site + "c.htm' is currently in use.", vbNo);
    expectMsgBox("'" + site + "d.htm' is currently in use.", vbYes);
    expectMsgBox("Save changes to 'd.htm'?", vbCancel);  // d stays open, so it stays
    deleteSeveral();
    EXPECT_TRUE(trashed("a.htm"));
    EXPECT_TRUE(trashed("b.htm"));
    EXPECT_TRUE(QFile::exists(site + "c.htm"));
    EXPECT_TRUE(QFile::exists(site + "d.htm"));
    EXPECT_TRUE(trashed("e.htm"));
    // Only files still on disk remain in the list, and c and d stay open.
    EXPECT_EQ(listNames(), (QStringList{"c.htm", "d.htm"}));
    QStringList open;
    for (DocumentWindow* doc : documentWindows()) open << fileNameOf(doc->filePath);
    EXPECT_EQ(open, (QStringList{"c.htm", "d.htm"}));

    // Cancel stops at that file; the list is filled again all the same.
    diskFile("site/f.htm", "f");
    mainWindow->populateFileList();
    selectFiles({"c.htm", "d.htm", "f.htm"});
    expectMsgBox("Send the selected files to the recycle bin?", vbYes);
    // Cancel at c ends the run, so neither d nor f is asked about and both stay.
    expectMsgBox("'" + site + "c.htm' is currently in use.", vbCancel);
    deleteSeveral();
    EXPECT_TRUE(QFile::exists(site + "c.htm"));
    EXPECT_TRUE(QFile::exists(site + "f.htm"));
    EXPECT_EQ(listNames(), (QStringList{"c.htm", "d.htm", "f.htm"}));

    selectFiles({"c.htm", "f.htm"});
    // No to the first question leaves everything in place.
    expectMsgBox("Send the selected files to the recycle bin?", vbNo);
    mainWindow->mnuFileListDelete_Click();
    EXPECT_TRUE(QFile::exists(site + "f.htm"));
}

// The user goes on typing while several files go to the trash: the keys go into the page between
// the files, not all at once at the end.
TEST_F(FileListTest, KeysTypedWhileSeveralFilesGoToTheTrashReachThePageBetweenThem) {
    QStringList names;
    for (int i = 0; i < 10; ++i) {
        names << QString("p%1.htm").arg(i);
        diskFile("site/" + names.back(), "p");
    }
    diskFile("other/page.htm", "<p></p>\r\n");
    showSite();
    DocumentWindow* doc = openDocument(disk + "/other/page.htm");
    ASSERT_NE(doc, nullptr);
    selectFiles(names);
    expectMsgBox("Send the selected files to the recycle bin?", vbYes);
    // The ten files are trashed over event-loop turns while keys are typed into a page in another
    // folder.
    mainWindow->mnuFileListDelete_Click();

    QString typed;
    int whileFilesLeft = 0;
    // Each round types one key into the page and notes whether any of the ten files is still on
    // disk.
    for (int round = 0; runsInTurns() > 0 && round < 1000; ++round) {
        const char key = char('a' + round % 26);
        QTest::keyClick(doc->txtMain, key);
        typed += QChar(key);
        for (const QString& name : names)
            if (QFile::exists(site + name)) {
                ++whileFilesLeft;
                break;
            }
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(runsInTurns(), 0);
    // Five or more rounds with files left show that the trashing was spread over several turns.
    EXPECT_GE(whileFilesLeft, 5) << "keys ran between the files";
    // Every key reached the page, in order, ahead of its text.
    EXPECT_EQ(doc->txtMain->text(), typed + "<p></p>\r\n");
    for (const QString& name : names) EXPECT_TRUE(trashed(name)) << name.toStdString();
    EXPECT_TRUE(listNames().isEmpty());
}

TEST_F(FileListTest, AFileThatCannotGoToTheTrashStaysAndTheUserIsTold) {
    diskFile("site/a.htm", "A");
    diskFile("site/b.htm", "B");
    showSite();
    writeFile("notafolder", "x");
    // XDG_DATA_HOME points below a regular file, so the trash folders cannot be made there and the
    // move fails.
    qputenv("XDG_DATA_HOME", (workDir + "notafolder/share").toUtf8());

    mainWindow->filList->selectOnly(listRow("a.htm"));
    expectMsgBox("to the recycle bin?", vbYes);
    // A single file that fails is reported on its own and stays in place.
    expectMsgBox("could not be moved to the trash", vbOK);
    mainWindow->mnuFileListDelete_Click();
    EXPECT_EQ(readFile(site + "a.htm"), "A");

    selectFiles({"a.htm", "b.htm"});
    expectMsgBox("Send the selected files to the recycle bin?", vbYes);
    // With several files, one closing message covers all of them; the last message names each of
    // the two files that could not be moved.
    expectMsgBox("These files have not been deleted.", vbOK);
    deleteSeveral();
    EXPECT_EQ(readFile(site + "a.htm"), "A");
    EXPECT_EQ(readFile(site + "b.htm"), "B");
    EXPECT_EQ(shownMessages.last().count("could not be moved to the trash"), 2);
}

TEST_F(FileListTest, PropertiesShowTheFilesOwnWindow) {
    diskFile("site/a.htm", "A");
    showSite();
    mainWindow->filList->selectOnly(listRow("a.htm"));
    mainWindow->mnuFileListProperties_Click();
    // findFor returns the properties window opened for that path.
    PropertiesWindow* window = PropertiesWindow::findFor(site + "a.htm");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    window->close();

    QFile::remove(site + "a.htm");
    // For a file removed behind the list's back, the command shows a notice instead of a window.
    expectMsgBox("Unable to display property information for 'a.htm'.", vbOK);
    mainWindow->mnuFileListProperties_Click();
}

// "caf\xe9.html" from an old Latin-1 disk beside "caf\xef\xbf\xbd.html": Qt shows both as
// "caf\uFFFD.html", and its own file classes reach the second by the name of the first.
TEST_F(FileListTest, CommandsReachTheRowChosenNeverTheNameThatShowsAlike) {
    // The twin is created from UTF-8 text and the latin file from native bytes. Both rows show
    // alike, so the latin row is found by its own name.
    const QString latin = diskFile(pathFromNative("site/caf\xe9.html"), "latin page");
    const QString twin = diskFile(QString::fromUtf8("site/caf\xef\xbf\xbd.html"), "the twin");
    showSite();
    const QString latinName = pathFromNative("caf\xe9.html");
    ASSERT_GE(listRow(latinName), 0);
    mainWindow->filList->selectOnly(listRow(latinName));

    mainWindow->mnuFileListProperties_Click();
    PropertiesWindow* window = PropertiesWindow::findFor(latin);
    ASSERT_NE(window, nullptr);
    // "latin page" is 10 bytes and "the twin" is 8, so the size tells which file the window shows.
    EXPECT_TRUE(window->fieldText("Size").contains("(10 bytes)")) << window->fieldText("Size").toStdString();
    window->close();

    expectMsgBox("to the recycle bin?", vbYes);
    mainWindow->mnuFileListDelete_Click();
    // Only the latin file leaves; the twin keeps its content and its row.
    EXPECT_FALSE(entryExists(latin));
    EXPECT_EQ(readFile(twin), "the twin");
    EXPECT_EQ(listNames(), QStringList{fileNameOf(twin)});
    // In the trash, and put back under its own bytes when restored.
    QVector<QByteArray> trashedNames;
    // The trash is read through native names, so the trashed entry keeps the byte E9.
    ASSERT_TRUE(folderNames(nativePath(trashFiles()), &trashedNames));
    ASSERT_EQ(trashedNames.size(), 1);
    const QString trashed = pathFromNative(trashedNames.first());
    EXPECT_EQ(readFile(trashFiles() + trashed), "latin page");
    const QByteArray info = readFile(homeDir + ".local/share/Trash/info/" + trashed + ".trashinfo");
    // The trashinfo Path holds the original path's bytes, percent-encoded with slashes kept, so a
    // restore puts the file back under its own name.
    EXPECT_TRUE(info.contains("\nPath=" + nativePath(latin).toPercentEncoding("/") + "\n")) << info.toStdString();
}

// A link or a picture inserted from the list for a name that is not UTF-8 names its bytes (%E9),
// which is what a browser asks the server for; the name as Qt shows it (U+FFFD) is another file.
TEST_F(FileListTest, InsertWritesANameThatIsNotUtf8AsTheBytesABrowserAsksFor) {
    diskFile(pathFromNative("site/caf\xe9.html"), "latin page");
    diskFile(QString::fromUtf8("site/caf\xef\xbf\xbd.html"), "the twin");
    const QString page = diskFile("site/index.html", "");
    showSite();
    DocumentWindow* doc = openDocument(page);
    ASSERT_NE(doc, nullptr);
    // The link offered is caf%E9.html, the percent-encoded byte, rather than the name the row
    // displays.
    mainWindow->filList->selectOnly(listRow(pathFromNative("caf\xe9.html")));
    expectModal("frmHrefAnchor", [](Form& dialog) {
        auto* link = dynamic_cast<frmHrefAnchor*>(&dialog);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->cboHref->currentText(), "caf%E9.html");
        link->cmdOk->click();
    });
    mainWindow->mnuFileListInsert_Click();
    EXPECT_TRUE(doc->txtMain->text().contains("href=\"caf%E9.html\"", Qt::CaseInsensitive))
        << doc->txtMain->text().toStdString();
}

}  // namespace
}  // namespace kavrin::test
