#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QMdiArea>
#include <QTest>

#include "mainwindow_fixture.h"
#include "nameshapes.h"
#include "platform/files/filenames.h"
#include "platform/system/screen.h"

namespace kavrin::test {
namespace {

class OpenFileTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        start();
    }
    QString page(const QString& name, const QByteArray& bytes = "<p>page</p>\r\n") { return writeFile(name, bytes); }
    QStringList openPaths() const {
        QStringList paths;
        for (DocumentWindow* doc : documentWindows()) paths << doc->filePath;
        return paths;
    }
};

TEST_F(OpenFileTest, OpensTheFileAsASavedDocumentNamedByItsPath) {
    const QString a = page("a.htm", "<b>bold</b>\r\n");
    mainWindow->openFile(a);
    DocumentWindow* doc = activeDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->filePath, a);
    EXPECT_EQ(doc->caption(), a);
    EXPECT_EQ(doc->txtMain->text(), "<b>bold</b>\r\n");
    EXPECT_TRUE(doc->fileSaved);
    EXPECT_TRUE(doc->undoList().isEmpty());
    EXPECT_FALSE(ignoreChange);
    EXPECT_FALSE(isBusy());
    EXPECT_EQ(mainWindow->recentFiles(), (QStringList{a}));
}

TEST_F(OpenFileTest, MissingFileIsReportedAndNothingChanges) {
    expectMsgBox("The file '" + workDir + "none.htm' does not exist.", vbOK);
    mainWindow->openFile(workDir + "none.htm");
    EXPECT_EQ(Form::documentCount(), 0);
    EXPECT_TRUE(mainWindow->recentFiles().isEmpty());
}

TEST_F(OpenFileTest, UnreadableFilesAreRefusedWithTheReason) {
    newDocument();  // the untouched first document stays when nothing is opened
    const QString binary = page("picture.htm", QByteArray("GIF89a\0\0\1", 9));
    expectMsgBox("The file '" + binary + "' could not be opened.", vbOK);
    mainWindow->openFile(binary);
    EXPECT_TRUE(shownMessages.last().contains("binary")) << shownMessages.last().toStdString();

    const QString locked = page("locked.htm");
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    if (!QFile(locked).open(QIODevice::ReadOnly)) {  // root reads everything
        expectMsgBox("The file '" + locked + "' could not be opened.", vbOK);
        mainWindow->openFile(locked);
    }

    expectMsgBox("The file '" + workDir + "' could not be opened.", vbOK);
    mainWindow->openFile(workDir);  // a folder
    EXPECT_TRUE(shownMessages.last().contains("folder")) << shownMessages.last().toStdString();

    EXPECT_EQ(openPaths(), (QStringList{"Untitled_0"}));
    EXPECT_TRUE(mainWindow->recentFiles().isEmpty());
    EXPECT_FALSE(ignoreChange);
    EXPECT_FALSE(isBusy());
}

TEST_F(OpenFileTest, AnOpenPathIsBroughtToTheFront) {
    const QString a = page("a.htm");
    const QString b = page("b.htm");
    mainWindow->openFile(a);
    mainWindow->openFile(b);
    mainWindow->openFile(a);
    EXPECT_EQ(openPaths(), (QStringList{a, b}));
    EXPECT_EQ(activeDocument()->filePath, a);
    // Focusing does not move the list.
    EXPECT_EQ(mainWindow->recentFiles(), (QStringList{b, a}));
}

TEST_F(OpenFileTest, ALoneUntouchedFirstDocumentGivesWay) {
    const QString a = page("a.htm");
    const QString b = page("b.htm");
    const QString c = page("c.htm");
    newDocument();
    mainWindow->openFile(a);
    EXPECT_EQ(openPaths(), (QStringList{a}));

    // Edited, it stays.
    mainWindow->mnuFileCloseAll_Click();
    newDocument();
    QTest::keyClicks(activeDocument()->txtMain, "text");
    mainWindow->openFile(b);
    EXPECT_EQ(openPaths(), (QStringList{"Untitled_0", b}));

    // Not alone, it stays.
    expectMsgBox("Save changes", vbNo);
    mainWindow->mnuFileCloseAll_Click();
    newDocument();
    newDocument();
    mainWindow->openFile(c);
    EXPECT_EQ(openPaths(), (QStringList{"Untitled_0", "Untitled_1", c}));
}

TEST_F(OpenFileTest, TheHundredthDocumentIsRefused) {
    for (int i = 0; i < 99; ++i) newDocument();
    const QString a = page("a.htm");
    expectMsgBox("You already have 99 documents open.", vbOK);
    mainWindow->openFile(a);
    EXPECT_EQ(Form::documentCount(), 99);
    EXPECT_TRUE(mainWindow->recentFiles().isEmpty());
}

TEST_F(OpenFileTest, RecentFilesMostRecentFirstAtMostTen) {
    QStringList paths;
    for (int i = 0; i < 11; ++i) paths << page(QString("p%1.htm").arg(i));
    for (const QString& p : paths) mainWindow->openFile(p);
    QStringList expected;
    for (int i = 10; i >= 1; --i) expected << paths[i];
    EXPECT_EQ(mainWindow->recentFiles(), expected);  // the oldest dropped
    for (QAction* item : mainWindow->mnuFileReopenArr) EXPECT_TRUE(item->isVisible());

    // An entry further down moves to the top; the ones below it keep their places.
    mainWindow->mnuFileCloseAll_Click();
    mainWindow->mnuFileReopenArr_Click(5);  // p5
    EXPECT_EQ(mainWindow->recentFiles(),
              (QStringList{paths[5], paths[10], paths[9], paths[8], paths[7], paths[6], paths[4], paths[3],
                           paths[2], paths[1]}));
    EXPECT_EQ(activeDocument()->filePath, paths[5]);
    // The first entry opened again leaves the list as it is.
    mainWindow->mnuFileCloseAll_Click();
    mainWindow->mnuFileReopenArr_Click(0);
    EXPECT_EQ(mainWindow->recentFiles().first(), paths[5]);
    EXPECT_EQ(mainWindow->recentFiles().size(), 10);
}

TEST_F(OpenFileTest, ADeletedRecentFileLeavesTheList) {
    const QString a = page("a&b.htm");
    const QString b = page("b.htm");
    mainWindow->openFile(a);
    mainWindow->openFile(b);
    EXPECT_EQ(mainWindow->mnuFileReopenArr[1]->text(), workDir + "a&&b.htm");  // no accelerator
    QFile::remove(b);
    expectMsgBox("The file '" + b + "' no longer exists.", vbOK);
    mainWindow->mnuFileReopenArr_Click(0);
    EXPECT_EQ(mainWindow->recentFiles(), (QStringList{a}));
    EXPECT_FALSE(mainWindow->mnuFileReopenArr[1]->isVisible());

    QFile::remove(a);
    expectMsgBox("no longer exists.", vbOK);
    mainWindow->mnuFileReopenArr[0]->trigger();
    EXPECT_TRUE(mainWindow->recentFiles().isEmpty());
    EXPECT_TRUE(mainWindow->mnuFileReopenArr[0]->isVisible());  // the submenu keeps one entry
    mainWindow->mnuFileReopenArr_Click(0);  // empty: nothing happens
}

TEST_F(OpenFileTest, FileOpenUsesTheFiltersAndCancelDoesNothing) {
    const QString a = page("a.htm");
    expectDialog("open", [&](CommonDialog& d) {
        EXPECT_EQ(d.dialogTitle, "Open File");
        EXPECT_EQ(d.filter, fileDialogFilter);
        EXPECT_EQ(d.flags, 2101252);
        d.fileName = a;
        return true;
    });
    mainWindow->mnuFileOpen->trigger();
    EXPECT_EQ(openPaths(), (QStringList{a}));

    expectDialogCancel("open");
    mainWindow->tbrMainA_ButtonClick("open");
    EXPECT_EQ(openPaths(), (QStringList{a}));
}

// A page whose name is not UTF-8 (copied from an old Latin-1 disk): Qt shows its name with U+FFFD,
// under which there is no file, and it was "does not exist" from the file list, the open dialog
// and the command line alike.
TEST_F(OpenFileTest, APageWhoseNameIsNotUtf8OpensFromTheListAndTheDialogAndSavesOntoItself) {
    const QByteArray folder = QFile::encodeName(workDir + "latin");
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QByteArray raw = folder + "/caf\xe9.html";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "<p>menu</p>\r\n", 13), 13);
    ::close(fd);
    const auto folderNames = [&] {
        QStringList names;
        for (const FolderEntry& e : listFolder(workDir + "latin", ListWhat::Files).entries) names << e.name;
        return names;
    };

    // The file list names it by its bytes.
    mainWindow->files->setPath(workDir + "latin");
    mainWindow->populateFileList();
    ASSERT_EQ(mainWindow->filList->count(), 1);
    mainWindow->filList->selectOnly(0);
    mainWindow->mnuFileListOpen_Click();
    ASSERT_TRUE(QTest::qWaitFor([] { return Form::documentCount() == 1; }, 20000));
    DocumentWindow* doc = activeDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(nativePath(doc->filePath), raw);
    EXPECT_EQ(doc->txtMain->text(), "<p>menu</p>\r\n");

    // Saved onto the same file: nothing new beside it.
    doc->txtMain->setSelStart(0);
    QTest::keyClicks(doc->txtMain, "<h1>Caf</h1>");
    mainWindow->mnuFileSave_Click();
    EXPECT_TRUE(doc->fileSaved);
    QFile written;
    const int back = ::open(raw.constData(), O_RDONLY);
    ASSERT_GE(back, 0);
    ASSERT_TRUE(written.open(back, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    EXPECT_EQ(written.readAll(), "<h1>Caf</h1><p>menu</p>\r\n");
    EXPECT_EQ(folderNames().size(), 1) << folderNames().join(' ').toStdString();
    doc->unload();

    // The open dialog and the command line give the name as Qt shows it.
    const QString shown = workDir + "latin/caf" + QChar(QChar::ReplacementCharacter) + ".html";
    ASSERT_FALSE(QFileInfo::exists(shown));
    expectOpen(shown);
    mainWindow->mnuFileOpen->trigger();
    ASSERT_EQ(Form::documentCount(), 1);
    EXPECT_EQ(nativePath(activeDocument()->filePath), raw);
    EXPECT_TRUE(activeDocument()->txtMain->text().startsWith("<h1>Caf</h1>"));

    // Two names Qt shows alike cannot be told apart by that name: the message says why.
    const QByteArray twin = folder + "/caf\xe8.html";
    const int other = ::open(twin.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(other, 0);
    ::close(other);
    expectOpen(shown);
    expectMsgBox("holds characters that are not UTF-8, and 2 files in its folder show under it", vbOK);
    mainWindow->mnuFileOpen->trigger();
    EXPECT_EQ(Form::documentCount(), 1);
    ASSERT_EQ(::unlink(twin.constData()), 0);

    // The settings are text: the recent list keeps the name as an address of its bytes, by which
    // Reopen finds the file in the next run, and the entry stays one.
    ASSERT_TRUE(exitProgram());
    EXPECT_EQ(nativePath(pathFromStored(setting("Reopen", "ReopenArray0"))), raw);
    newRun();
    start();
    ASSERT_EQ(mainWindow->recentFiles(), (QStringList{pathFromNative(raw)}));
    mainWindow->mnuFileReopenArr_Click(0);
    ASSERT_EQ(Form::documentCount(), 1);
    EXPECT_EQ(nativePath(activeDocument()->filePath), raw);
    EXPECT_EQ(mainWindow->recentFiles().size(), 1);

    // Save As onto it, chosen in the dialog as its name shows: that file is replaced, none is
    // made beside it under the shown name.
    newDocument();
    QTest::keyClicks(activeDocument()->txtMain, "<p>new</p>");
    expectSave(shown);
    expectMsgBox("already exists", vbYes);
    mainWindow->mnuFileSaveAs_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return allAnswered() && activeDocument() && activeDocument()->fileSaved; }, 20000));
    EXPECT_EQ(nativePath(activeDocument()->filePath), raw);
    EXPECT_EQ(folderNames().size(), 1) << folderNames().join(' ').toStdString();
    QFile replaced;
    const int again = ::open(raw.constData(), O_RDONLY);
    ASSERT_GE(again, 0);
    ASSERT_TRUE(replaced.open(again, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    EXPECT_EQ(replaced.readAll(), "<p>new</p>");
    // The test's folder is removed by names Qt reads, which reach neither.
    ::unlink(raw.constData());
}

// U+1F4C4 is U+D83D U+DCC4 in the program's text, whose second half once read as the escape of
// the byte 0xC4: a page reached through a link of such a name could not be saved.
TEST_F(OpenFileTest, APageReachedThroughALinkNamedWithACharacterBeyondTheBasicPlaneSaves) {
    const QString target = writeFile("names/page.html", "<p>page</p>\r\n");
    const QString link = workDir + QString::fromUtf8("names/\xf0\x9f\x93\x84 notes.html");
    ASSERT_EQ(::symlink("page.html", nativePath(link).constData()), 0);
    mainWindow->openFile(link);
    ASSERT_EQ(Form::documentCount(), 1);
    DocumentWindow* doc = activeDocument();
    doc->txtMain->setSelStart(0);
    QTest::keyClicks(doc->txtMain, "<h1>Notes</h1>");
    mainWindow->mnuFileSave_Click();
    EXPECT_TRUE(doc->fileSaved);
    EXPECT_EQ(readFile(target), "<h1>Notes</h1><p>page</p>\r\n");
    struct stat st {};
    ASSERT_EQ(::lstat(nativePath(link).constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// "caf\xe9.html" from an old Latin-1 disk beside "caf\xef\xbf\xbd.html", whose name really holds
// U+FFFD: Qt shows both as "caf\uFFFD.html", and each command must reach the one it was given.
class NameTwinsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        latin = writeFile(pathFromNative("names/caf\xe9.html"), "<p>latin</p>\r\n");
        twin = writeFile(QString::fromUtf8("names/caf\xef\xbf\xbd.html"), "<p>twin</p>\r\n");
        shown = workDir + "names/caf" + QChar(QChar::ReplacementCharacter) + ".html";
        ASSERT_EQ(shown, twin);
    }
    void TearDown() override {
        QDir::setCurrent(kept);
        MainWindowTest::TearDown();
    }
    void typeAndSave(DocumentWindow* doc, const QString& text) {
        doc->txtMain->setSelStart(0);
        QTest::keyClicks(doc->txtMain, text);
        mainWindow->mnuFileSave_Click();
        EXPECT_TRUE(doc->fileSaved);
    }
    QString latin, twin, shown;
    const QString kept = QDir::currentPath();
};

TEST_F(NameTwinsTest, TheCommandLineAndReopenAfterARestartReachTheNameGiven) {
    // A relative name from the command line (Qt's absolute path of it lost the byte).
    QDir::setCurrent(workDir + "names");
    start({pathFromNative("caf\xe9.html")});
    ASSERT_TRUE(QTest::qWaitFor([] { return runsInTurns() == 0; }, 60000));
    ASSERT_EQ(Form::documentCount(), 1);
    EXPECT_EQ(activeDocument()->filePath, latin);
    EXPECT_EQ(activeDocument()->txtMain->text(), "<p>latin</p>\r\n");

    // Kept across runs by its bytes: the next run's Reopen opens it, and a save goes there. The
    // file list's folder, when it is remembered, comes back the same way.
    const QString latinFolder = workDir + pathFromNative("d\xe9");
    writeFile(pathFromNative("d\xe9/page.html"), "page");
    mainWindow->files->setPath(latinFolder);
    rememberLastFolder = true;
    ASSERT_TRUE(exitProgram());
    newRun();
    start();
    EXPECT_EQ(mainWindow->fileListFolder(), latinFolder);
    ASSERT_EQ(mainWindow->recentFiles(), QStringList{latin});
    mainWindow->mnuFileReopenArr_Click(0);
    ASSERT_EQ(Form::documentCount(), 1);
    EXPECT_EQ(activeDocument()->filePath, latin);
    typeAndSave(activeDocument(), "<h1>Menu</h1>");
    EXPECT_EQ(readFile(latin), "<h1>Menu</h1><p>latin</p>\r\n");
    EXPECT_EQ(readFile(twin), "<p>twin</p>\r\n");
}

// Every shape of name from the command line opens its own file, and so does Reopen afterwards:
// never one whose name shows alike or is what is left of it as text, and "lnk/../page.html"
// is the page above where lnk leads, as for every other program.
TEST_F(NameTwinsTest, TheCommandLineAndReopenOpenTheFileOfEveryShapeOfName) {
    QDir::setCurrent(workDir + "names");
    QStringList arguments;
    QMap<QString, QByteArray> expected;  // path -> text
    for (const NameShape& shape : nameShapes()) {
        const QString path = writeFile("names/" + pathFromNative(shape.name), shapeText(shape.name));
        arguments << pathFromNative(shape.name);
        expected[path] = shapeText(shape.name);
    }
    const QString real = writeFile("names/real/page.html", "<p>real</p>\r\n");
    const QString beside = writeFile("names/page.html", "<p>beside</p>\r\n");
    ASSERT_TRUE(QDir(workDir + "names/real").mkpath("sub"));
    ASSERT_EQ(::symlink("real/sub", nativePath(workDir + "names/lnk").constData()), 0);
    arguments << "lnk/../page.html";
    expected[real] = "<p>real</p>\r\n";
    ASSERT_EQ(arguments.size(), 10);

    start(arguments);
    ASSERT_TRUE(QTest::qWaitFor([] { return runsInTurns() == 0; }, 60000));
    const auto checkOpen = [&](const QString& path) {
        DocumentWindow* doc = nullptr;
        for (DocumentWindow* d : documentWindows())
            if (d->filePath == path) doc = d;
        EXPECT_NE(doc, nullptr) << nativePath(path).toStdString();
        if (doc) EXPECT_EQ(doc->txtMain->text().toUtf8(), expected[path]) << nativePath(path).toStdString();
        return doc;
    };
    ASSERT_EQ(Form::documentCount(), 10);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) checkOpen(it.key());

    // Saved where the system has it: the page beside the link is not touched.
    DocumentWindow* up = checkOpen(real);
    ASSERT_NE(up, nullptr);
    typeAndSave(up, "<h1>Up</h1>");
    EXPECT_EQ(readFile(real), "<h1>Up</h1><p>real</p>\r\n");
    EXPECT_EQ(readFile(beside), "<p>beside</p>\r\n");
    expected[real] = readFile(real);

    // Reopen in the next run, each entry in turn, opens the same files.
    ASSERT_TRUE(exitProgram());
    newRun();
    start();
    const QStringList recent = mainWindow->recentFiles();
    QStringList sorted = recent;
    sorted.sort();
    EXPECT_EQ(sorted, expected.keys());
    ASSERT_EQ(Form::documentCount(), 0);
    for (const QString& path : recent) {
        mainWindow->mnuFileReopenArr_Click(int(mainWindow->recentFiles().indexOf(path)));
        ASSERT_EQ(Form::documentCount(), 1) << nativePath(path).toStdString();
        EXPECT_EQ(activeDocument()->filePath, path);
        EXPECT_EQ(activeDocument()->txtMain->text().toUtf8(), expected[path]) << nativePath(path).toStdString();
        activeDocument()->unload();
    }

    // Once the twin has gone its entry leads nowhere: "caf\xe9.html" is not opened instead,
    // from Reopen nor from the command line.
    ASSERT_EQ(::unlink(nativePath(twin).constData()), 0);
    expectMsgBox("no longer exists", vbOK);
    mainWindow->mnuFileReopenArr_Click(int(mainWindow->recentFiles().indexOf(twin)));
    EXPECT_EQ(Form::documentCount(), 0);
    EXPECT_FALSE(mainWindow->recentFiles().contains(twin));
    ASSERT_TRUE(exitProgram());
    newRun();
    expectMsgBox("does not exist", vbOK);
    start({QString::fromUtf8("caf\xef\xbf\xbd.html")});
    ASSERT_TRUE(QTest::qWaitFor([this] { return runsInTurns() == 0 && allAnswered(); }, 60000));
    EXPECT_EQ(Form::documentCount(), 0);
    EXPECT_EQ(readFile(latin), shapeText("caf\xe9.html"));
    EXPECT_FALSE(pathExists(twin));
    for (const NameShape& shape : nameShapes()) ::unlink(nativePath(workDir + "names/" + pathFromNative(shape.name)).constData());
}

TEST_F(NameTwinsTest, ANameTheDialogsShowForBothIsNeverGuessed) {
    start();
    // Save As onto the name the dialog shows for both: neither file is written.
    newDocument();
    QTest::keyClicks(activeDocument()->txtMain, "<p>new</p>");
    expectSave(shown);
    expectMsgBox("cannot be saved by this name: its name holds characters that are not UTF-8, and 2 files", vbOK);
    mainWindow->mnuFileSaveAs_Click();
    EXPECT_TRUE(allAnswered());
    EXPECT_FALSE(activeDocument()->fileSaved);
    // Nor opened.
    expectOpen(shown);
    expectMsgBox("cannot be opened by this name", vbOK);
    mainWindow->mnuFileOpen->trigger();
    EXPECT_EQ(Form::documentCount(), 1);
    EXPECT_EQ(readFile(latin), "<p>latin</p>\r\n");
    EXPECT_EQ(readFile(twin), "<p>twin</p>\r\n");
}

}  // namespace
}  // namespace kavrin::test
