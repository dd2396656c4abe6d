// The folder tree over a temporary folder tree standing in for the machine's volumes.
#include <atomic>
#include <thread>

#include <unistd.h>

#include "panes_fixture.h"
#include "platform/files/filenames.h"
#include "platform/forms/propertieswindow.h"

namespace kavrin::test {
namespace {

using FolderTreeTest = PanesTest;

// A disk folder is made so the fixture's volume holds a folder, an empty mount has nothing, and a
// network mount is added whose reads are counted, so the test can tell which volumes get an
// expander and which were read to decide it.
TEST_F(FolderTreeTest, RootAndVolumesWithExpandersOnlyWhereFoldersMayBe) {
    makeFolder("site/images");
    QDir().mkpath(workDir + "empty");
    QDir().mkpath(workDir + "net/share");
    // The volumes are added before openMainWindow because the assertions below expect the tree
    // built on opening to show them.
    volumes << Volume{workDir + "empty", "/dev/sdb1", "vfat", "STICK", VolumeKind::Removable}
            << Volume{workDir + "net", "//srv01/docs", "cifs", "", VolumeKind::Network};
    // The counter is atomic and the lambda keeps only a reference to it, so it must outlive every
    // read the tree makes during this test.
    std::atomic<int> networkReads{0};
    const QString net = workDir + "net";
    setFolderReader([&networkReads, net](const QString& path, ListWhat what) {
        // Only paths under the network mount are counted, and every call still goes on to
        // readFolder, so listing itself is unchanged.
        if (path.startsWith(net)) ++networkReads;
        return readFolder(path, what);
    });
    openMainWindow();

    PaneTree* tree = mainWindow->treMain;
    // One top-level item: the "My Computer" root, which holds every volume.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(PaneTree::key(root), "top");
    EXPECT_EQ(root->text(0), "My Computer");
    EXPECT_EQ(PaneTree::image(root), "mycomputer");
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 3);
    // The labels come from the volume entries: a removable volume with no label reads "Removable
    // Disk (" + mount + ")", and the cifs source "//srv01/docs" reads "docs on 'srv01' (" + mount
    // + ")".
    EXPECT_EQ(childTexts(root), (QStringList{"Data (" + disk + ")", "Removable Disk (" + workDir + "empty)",
                                             "docs on 'srv01' (" + workDir + "net)"}));
    EXPECT_EQ(PaneTree::image(root->child(0)), "drive");
    EXPECT_EQ(PaneTree::image(root->child(1)), "floppy");
    EXPECT_EQ(PaneTree::image(root->child(2)), "netdrive");
    // A volume with folders gets the "temp" placeholder, an empty one none, and a network volume
    // one without being read at all.
    EXPECT_EQ(childTexts(root->child(0)), QStringList{"temp"});
    // The empty volume gets no child, so it shows no expander.
    EXPECT_EQ(root->child(1)->childCount(), 0);
    EXPECT_EQ(childTexts(root->child(2)), QStringList{"temp"});
    // No read reached the network mount, so its placeholder was given without looking inside.
    EXPECT_EQ(networkReads.load(), 0);

    // Building again does not add to what is there.
    mainWindow->initTreMain();
    // Calling initTreMain again leaves one root with three volumes, not a second set.
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 3);
}

TEST_F(FolderTreeTest, OpeningANodeListsItsFoldersOnce) {
    makeFolder("site/images");
    makeFolder("Beta");
    makeFolder("alpha");
    makeFolder(".config/x");
    diskFile("page.htm");
    openMainWindow();

    QTreeWidgetItem* volume = node(disk);
    ASSERT_NE(volume, nullptr);
    volume->setExpanded(true);
    // The order alpha, Beta, site sorts without regard to case; ".config" is left out and
    // page.htm, a file, is not a node.
    EXPECT_EQ(childTexts(volume), (QStringList{"alpha", "Beta", "site"}));
    // The tag becomes "1" once a node's folders have been read; the network test checks that it
    // does not after a failed read.
    EXPECT_EQ(PaneTree::tag(volume), "1");
    QTreeWidgetItem* site = node(disk + "/site");
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(PaneTree::image(site), "folder");
    EXPECT_EQ(site->childCount(), 1);  // the placeholder: "site" holds a folder
    // "alpha" holds no folder, so it gets no placeholder and shows no expander.
    EXPECT_EQ(node(disk + "/alpha")->childCount(), 0);

    site->setExpanded(true);
    EXPECT_EQ(childTexts(site), QStringList{"images"});
    // This folder is made after "site" was read, so the collapse and re-expand below show it is
    // not picked up.
    makeFolder("site/later");
    site->setExpanded(false);
    site->setExpanded(true);
    EXPECT_EQ(childTexts(site), QStringList{"images"});  // not read again

    // Refresh is what shows folders made since.
    clickNode(site);
    // The site node is clicked first so that it is the current folder the refresh must keep.
    frmMenuInstance()->mnuTreeRefresh_Click();
    // The node is looked up again instead of reusing the site pointer taken before the refresh.
    node(disk + "/site")->setExpanded(true);
    EXPECT_EQ(childTexts(node(disk + "/site")), (QStringList{"images", "later"}));
    EXPECT_EQ(mainWindow->currentFolderKey, disk + "/site");
    // The refresh must leave the window no longer busy.
    EXPECT_FALSE(isBusy());
}

TEST_F(FolderTreeTest, ReleasingTheMouseOnAFolderMakesItTheCurrentFolder) {
    makeFolder("one");
    makeFolder("two");
    diskFile("one/a.htm");
    diskFile("two/b.htm");
    diskFile("two/c.html");
    openMainWindow();
    node(disk)->setExpanded(true);

    // clickNode releases the mouse on the node; that makes it the current folder, gives it the
    // "openfolder" image and lists its files.
    clickNode(node(disk + "/one"));
    EXPECT_EQ(mainWindow->currentFolderKey, disk + "/one");
    EXPECT_EQ(PaneTree::image(node(disk + "/one")), "openfolder");
    EXPECT_EQ(mainWindow->files->path(), disk + "/one");
    EXPECT_EQ(listNames(), QStringList{"a.htm"});

    clickNode(node(disk + "/two"));
    // Only one node shows "openfolder": choosing "two" gives "one" back its "folder" image.
    EXPECT_EQ(PaneTree::image(node(disk + "/one")), "folder");
    EXPECT_EQ(PaneTree::image(node(disk + "/two")), "openfolder");
    EXPECT_EQ(listNames(), (QStringList{"b.htm", "c.html"}));

    // A volume is a folder to list, but keeps its own image.
    clickNode(node(disk));
    EXPECT_EQ(mainWindow->currentFolderKey, disk);
    EXPECT_EQ(PaneTree::image(node(disk)), "drive");
    EXPECT_EQ(PaneTree::image(node(disk + "/two")), "folder");
    // The root is not a folder.
    clickNode(mainWindow->treMain->topLevelItem(0));
    // Clicking the root leaves the current folder on the volume.
    EXPECT_EQ(mainWindow->currentFolderKey, disk);

    // Choosing a folder with the keys fills the file list as a click does.
    PaneTree* tree = mainWindow->treMain;
    // The tree takes the focus so the key presses below reach it.
    tree->setFocus();
    tree->selectNode(node(disk));
    // The volume was expanded earlier, so Down moves from it to its first folder, "one".
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->selectedNode(), node(disk + "/one"));
    EXPECT_EQ(mainWindow->currentFolderKey, disk + "/one");
    EXPECT_EQ(PaneTree::image(node(disk + "/one")), "openfolder");
    EXPECT_EQ(listNames(), QStringList{"a.htm"});
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(listNames(), (QStringList{"b.htm", "c.html"}));
    EXPECT_EQ(PaneTree::image(node(disk + "/one")), "folder");
    // Up goes back to "one", and the file list follows it.
    QTest::keyClick(tree, Qt::Key_Up);
    EXPECT_EQ(mainWindow->files->path(), disk + "/one");

    // A selection the program itself moves changes nothing, and losing the focus puts the
    // selection back on the current folder.
    tree->selectNode(node(disk + "/two"));
    // Moving the selection from code leaves the file list on "one".
    EXPECT_EQ(mainWindow->files->path(), disk + "/one");
    mainWindow->treMain_LostFocus();
    EXPECT_EQ(tree->selectedNode(), node(disk + "/one"));
}

TEST_F(FolderTreeTest, SetTreePathOpensTheWayDownAndSelectsTheFolder) {
    makeFolder("web/site/images");
    makeFolder("web/other");
    diskFile("web/site/index.html");
    openMainWindow();

    mainWindow->setTreePath(disk + "/web/site/");  // a trailing "/" names the same folder
    QTreeWidgetItem* site = node(disk + "/web/site");
    ASSERT_NE(site, nullptr);
    // Every folder on the way down is expanded; the folder reached stays closed.
    EXPECT_TRUE(node(disk)->isExpanded());
    EXPECT_TRUE(node(disk + "/web")->isExpanded());
    EXPECT_FALSE(site->isExpanded());
    EXPECT_EQ(mainWindow->treMain->selectedNode(), site);
    EXPECT_EQ(PaneTree::image(site), "openfolder");
    EXPECT_EQ(mainWindow->currentFolderKey, disk + "/web/site");
    EXPECT_EQ(listNames(), QStringList{"index.html"});

    // Missing folders and the case of another folder change nothing.
    mainWindow->setTreePath(disk + "/web/missing");
    // "WEB" differs from "web" only in case and is still not found, so matching keeps case.
    mainWindow->setTreePath(disk + "/WEB/site");
    // A relative path names no node and is ignored.
    mainWindow->setTreePath("relative/path");
    EXPECT_EQ(mainWindow->currentFolderKey, disk + "/web/site");

    // A volume itself is selected and listed without becoming the open folder.
    mainWindow->setTreePath(disk);
    // The volume is selected and its files listed, while the current folder and its "openfolder"
    // image stay on "site".
    EXPECT_EQ(mainWindow->treMain->selectedNode(), node(disk));
    EXPECT_EQ(mainWindow->files->path(), disk);
    EXPECT_EQ(mainWindow->currentFolderKey, disk + "/web/site");
    EXPECT_EQ(PaneTree::image(site), "openfolder");
}

// A folder whose name begins with the bytes EF BB BF is a node of its own beside the one named
// without them, and ".." in a path goes up from where a link leads.
TEST_F(FolderTreeTest, EachFolderIsReachedByItsOwnName) {
    // The name is "site" with one leading character more, so both folders can sit side by side in
    // "web".
    const QString marked = QString(QChar(0xFEFF)) + "site";
    makeFolder("web/site/images");
    makeFolder("web/" + marked);
    diskFile("web/site/plain.html");
    diskFile("web/" + marked + "/marked.html");
    // The link "web/lnk" points to "site/images" relative to "web"; symlink returns 0 on success.
    ASSERT_EQ(::symlink("site/images", nativePath(disk + "/web/lnk").constData()), 0);
    openMainWindow();

    mainWindow->setTreePath(disk + "/web/" + marked);
    QTreeWidgetItem* own = node(disk + "/web/" + marked);
    ASSERT_NE(own, nullptr);
    // Each name gets its own node; the marked folder is not folded into "site".
    EXPECT_NE(own, node(disk + "/web/site"));
    EXPECT_EQ(mainWindow->treMain->selectedNode(), own);
    EXPECT_EQ(listNames(), QStringList{"marked.html"});

    // Going up from the link's target "web/site/images" gives "web/site", while dropping "lnk/.."
    // from the text would give "web"; the expected selection shows the first.
    mainWindow->setTreePath(disk + "/web/lnk/..");
    EXPECT_EQ(mainWindow->treMain->selectedNode(), node(disk + "/web/site"));
    EXPECT_EQ(listNames(), QStringList{"plain.html"});
}

TEST_F(FolderTreeTest, ClosingTheBranchOfTheCurrentFolderMakesItsTopCurrent) {
    makeFolder("web/site/images");
    diskFile("web/top.htm");
    openMainWindow();
    // The current folder is made two levels below "web", so closing "web" hides it.
    mainWindow->setTreePath(disk + "/web/site/images");
    QTreeWidgetItem* web = node(disk + "/web");

    // Collapsing "web" moves the selection, the current folder and the "openfolder" image up to
    // "web" and lists its files.
    web->setExpanded(false);
    EXPECT_EQ(mainWindow->treMain->selectedNode(), web);
    EXPECT_EQ(mainWindow->currentFolderKey, disk + "/web");
    EXPECT_EQ(PaneTree::image(web), "openfolder");
    EXPECT_EQ(PaneTree::image(node(disk + "/web/site/images")), "folder");
    EXPECT_EQ(listNames(), QStringList{"top.htm"});

    // Closing a branch that does not hold the selection changes nothing.
    makeFolder("other/x");
    // The refresh is needed for the tree to show "other", made after it was read.
    frmMenuInstance()->mnuTreeRefresh_Click();
    node(disk + "/other")->setExpanded(true);
    node(disk + "/other")->setExpanded(false);
    // Opening and closing "other", which does not hold the current folder, leaves the current
    // folder on "web".
    EXPECT_EQ(mainWindow->currentFolderKey, disk + "/web");
}

TEST_F(FolderTreeTest, FolderRenameRefusalsKeepTheOldName) {
    makeFolder("web/site");
    makeFolder("web/Taken");
    makeFolder("web/.hidden");
    diskFile("web/notes.txt");
    openMainWindow();
    mainWindow->setTreePath(disk + "/web/site");
    PaneTree* tree = mainWindow->treMain;
    QTreeWidgetItem* site = node(disk + "/web/site");

    // The root and the volumes are not renamed.
    int cancel = 0;
    tree->selectNode(tree->topLevelItem(0));
    // cancel is reset before each call so each check sees what the handler set for that node; root
    // and volume come back 1, a folder 0.
    mainWindow->treMain_BeforeLabelEdit(cancel);
    EXPECT_EQ(cancel, 1);
    cancel = 0;
    tree->selectNode(node(disk));
    mainWindow->treMain_BeforeLabelEdit(cancel);
    EXPECT_EQ(cancel, 1);
    cancel = 0;
    tree->selectNode(site);
    mainWindow->treMain_BeforeLabelEdit(cancel);
    EXPECT_EQ(cancel, 0);

    // Each expectMsgBox queues a message the handler must show and the answer given to it.
    expectMsgBox("A folder name cannot contain any of the following characters:", vbOK);
    // Both this name and "../up" are refused with the message about forbidden characters.
    mainWindow->treMain_AfterLabelEdit(cancel, "a:b", site);
    EXPECT_EQ(cancel, 1);
    expectMsgBox("A folder name cannot contain any of the following characters:", vbOK);
    mainWindow->treMain_AfterLabelEdit(cancel, "../up", site);
    EXPECT_EQ(cancel, 1);
    // Blank, ".", "..", the existing sibling "Taken" and the folder's own name are all refused
    // with no message expected.
    for (const QString& silent : {QString("   "), QString("."), QString(".."), QString("Taken"), QString("site")}) {
        cancel = 0;
        mainWindow->treMain_AfterLabelEdit(cancel, silent, site);
        EXPECT_EQ(cancel, 1) << silent.toStdString();
    }
    // Names the folder list does not show are refused by the file system, and said so.
    for (const QString& taken : {QString(".hidden"), QString("notes.txt")}) {
        expectMsgBox("Unable to rename 'site'.", vbOK);
        mainWindow->treMain_AfterLabelEdit(cancel, taken, site);
        EXPECT_EQ(cancel, 1);
    }
    EXPECT_TRUE(QDir(disk + "/web/site").exists());
    // notes.txt still holds its content, so the refused rename did not overwrite it.
    EXPECT_EQ(readFile(disk + "/web/notes.txt"), "x");
    // Every queued message was shown.
    EXPECT_TRUE(allAnswered());
}

TEST_F(FolderTreeTest, RenamingAFolderInPlaceMovesEverythingThatNamedIt) {
    makeFolder("web/site/images/small");
    diskFile("web/site/index.html");
    openMainWindow();
    // The current folder is set deep inside "site" so the rename must carry its key along.
    mainWindow->setTreePath(disk + "/web/site/images/small");
    QTreeWidgetItem* site = node(disk + "/web/site");
    mainWindow->treMain->selectNode(site);

    // The edit is started and typed into as a user would, so the whole in-place rename path runs.
    mainWindow->treMain->startLabelEdit();
    typeIntoEditor(mainWindow->treMain->viewport(), "home");
    EXPECT_EQ(site->text(0), "home");
    EXPECT_TRUE(QDir(disk + "/web/home/images/small").exists());
    EXPECT_FALSE(QDir(disk + "/web/site").exists());
    // The key of the renamed node and of each node below it are rewritten, and no node is left
    // under the old path.
    EXPECT_EQ(PaneTree::key(site), disk + "/web/home");
    EXPECT_EQ(PaneTree::key(node(disk + "/web/home/images")), disk + "/web/home/images");
    EXPECT_EQ(node(disk + "/web/site/images"), nullptr);
    // The current folder "web/site/images/small" becomes "web/home/images/small", and the file
    // list follows it.
    EXPECT_EQ(mainWindow->currentFolderKey, disk + "/web/home/images/small");
    EXPECT_EQ(mainWindow->files->path(), disk + "/web/home/images/small");
    // What the keys name is there: the list and the tree go on working.
    diskFile("web/home/images/small/pic.htm");
    // A file made after the rename is listed, so the rewritten path names a real folder.
    mainWindow->populateFileList();
    EXPECT_EQ(listNames(), QStringList{"pic.htm"});
    clickNode(site);
    EXPECT_EQ(listNames(), QStringList{"index.html"});
}

TEST_F(FolderTreeTest, AFolderWithAnOpenDocumentIsNotRenamed) {
    makeFolder("web/site");
    const QString page = diskFile("web/site/index.html", "<p>x</p>");
    openMainWindow();
    mainWindow->setTreePath(disk + "/web/site");
    // Opening the page leaves one document open, inside "web/site".
    mainWindow->openFile(page);
    ASSERT_EQ(Form::documentCount(), 1);

    int cancel = 0;
    expectMsgBox("A file in this folder is currently in use.", vbOK);
    // "web" is renamed, not "site": the open document is one level further down, and the rename is
    // still refused.
    mainWindow->treMain_AfterLabelEdit(cancel, "renamed", node(disk + "/web"));
    EXPECT_EQ(cancel, 1);
    EXPECT_TRUE(QFile::exists(page));
}

TEST_F(FolderTreeTest, ANetworkVolumeThatDoesNotAnswerIsReportedAfterAShortWait) {
    QDir().mkpath(workDir + "net/share");
    volumes << Volume{workDir + "net", "//srv01/docs", "cifs", "", VolumeKind::Network};
    // The flag and counter are held by shared pointers captured by value, so a read still sleeping
    // after the test body ends still has them.
    auto hang = std::make_shared<std::atomic<bool>>(true);
    auto stillOut = std::make_shared<std::atomic<int>>(0);
    const QString net = workDir + "net";
    setFolderReader([hang, stillOut, net](const QString& path, ListWhat what) {
        // Held until the test lets it go (or a minute, so that a failing test ends).
        if (path.startsWith(net)) {
            ++*stillOut;
            // 6000 passes of 10 ms give the one-minute limit.
            for (int i = 0; i < 6000 && hang->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            --*stillOut;
        }
        return readFolder(path, what);
    });
    // The wait is cut to 200 ms so the report comes long before a held read is let go.
    setNetworkWaitMs(200);
    openMainWindow();
    QTreeWidgetItem* share = node(net);
    ASSERT_NE(share, nullptr);

    // Two messages are queued: the first, with the device reason, is answered Retry, and the
    // second is answered Cancel.
    expectMsgBox(net + " is not accessible.\n\nThe device is not ready", vbRetry);
    expectMsgBox("is not accessible", vbCancel);
    share->setExpanded(true);
    // Told while the read is still out, however long the machine takes for the short wait.
    EXPECT_GE(stillOut->load(), 1);
    // The failed read adds no folders and leaves the tag short of "1", so the volume is read again
    // when opened next time.
    EXPECT_EQ(share->childCount(), 0);
    EXPECT_NE(PaneTree::tag(share), "1");
    EXPECT_FALSE(isBusy());

    // Choosing it reports the same, titled after the current folder.
    hang->store(false);
    for (int i = 0; i < 3000 && listFolder(net, ListWhat::Probe).status != ListStatus::Ok; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mainWindow->setTreePath(disk);
    // The hang is set again so the click's own read is held.
    hang->store(true);
    expectMsgBox(net + " is not accessible.", vbCancel);
    clickNode(share);
    // The file list stays on the volume that was current before the click.
    EXPECT_EQ(mainWindow->files->path(), disk);
    EXPECT_TRUE(allAnswered());
    // The reader is let go and the mount polled again so no read is left sleeping when the test
    // ends.
    hang->store(false);
    for (int i = 0; i < 3000 && listFolder(net, ListWhat::Probe).status != ListStatus::Ok; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST_F(FolderTreeTest, RefreshFallsBackToTheStartFolder) {
    makeFolder("start");
    makeFolder("gone");
    makeFolder("kept");
    diskFile("start/home.htm");
    openMainWindow();
    // The start folder is set after opening, so only the refresh below uses it.
    startupFolder = disk + "/start";
    mainWindow->setTreePath(disk + "/gone");
    // The current folder is removed from the disk behind the tree's back.
    QDir(disk + "/gone").removeRecursively();

    frmMenuInstance()->mnuTreeRefresh_Click();
    EXPECT_EQ(mainWindow->currentFolderKey, disk + "/start");
    EXPECT_EQ(listNames(), QStringList{"home.htm"});
    EXPECT_EQ(node(disk + "/gone"), nullptr);

    // The list keeps the filter that is checked.
    diskFile("start/notes.txt");
    // With filter 1 checked only notes.txt is listed, not home.htm, and the refresh keeps that.
    mainWindow->mnuFileListFilter_Click(1);
    frmMenuInstance()->mnuTreeRefresh_Click();
    EXPECT_EQ(listNames(), QStringList{"notes.txt"});

    // With no start folder to go to the tree shows the volumes only.
    QDir(disk + "/start").removeRecursively();
    // The start folder is removed and the setting now names no folder on disk.
    startupFolder = "my computer";
    frmMenuInstance()->mnuTreeRefresh_Click();
    // Only the fixture's volume is left under the root.
    EXPECT_EQ(mainWindow->treMain->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(node(disk)->childCount(), 1);  // "temp", not yet listed
    EXPECT_FALSE(isBusy());
}

TEST_F(FolderTreeTest, TheTreeMenuRenamesShowsPropertiesAndRefreshes) {
    makeFolder("web");
    openMainWindow();
    mainWindow->setTreePath(disk + "/web");

    // A right click loads the menu form without showing it and pops up its tree menu.
    clickNode(node(disk + "/web"), Qt::RightButton);
    frmMenu* menus = frmMenuInstance();
    EXPECT_TRUE(menus->isLoaded());
    EXPECT_FALSE(menus->isVisible());
    EXPECT_EQ(menus->caption(), "menu");
    EXPECT_TRUE(menus->mnuTree->isVisible());
    // The popup is hidden so it does not stay open through the triggers below.
    menus->mnuTree->hide();

    menus->mnuTreeProperties->trigger();
    PropertiesWindow* window = PropertiesWindow::findFor(disk + "/web");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    window->close();

    mainWindow->treMain->selectNode(mainWindow->treMain->topLevelItem(0));
    // On the root, properties fail with a message naming its key, "top".
    expectMsgBox("Unable to display property information for 'top'.", vbOK);
    menus->mnuTreeProperties->trigger();

    mainWindow->treMain->selectNode(node(disk + "/web"));
    // Rename from the menu starts the same in-place edit as before, and the current folder follows
    // the new name.
    menus->mnuTreeRename->trigger();
    typeIntoEditor(mainWindow->treMain->viewport(), "www");
    EXPECT_TRUE(QDir(disk + "/www").exists());
    EXPECT_EQ(mainWindow->currentFolderKey, disk + "/www");
}

}  // namespace
}  // namespace kavrin::test
