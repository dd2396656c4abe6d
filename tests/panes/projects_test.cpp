// Projects: the project file, and the project pane with its toolbar, title box, list and menu,
// including the paths where a dialog is cancelled, a file is no project, or the disk is full.
#include <sys/mount.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QListWidget>
#include <QMdiArea>

#include "documents/docfile.h"
#include "mainwindow/frmDontShow.h"
#include "panes/projectfile.h"
#include "panes_fixture.h"
#include "platform/files/filenames.h"
#include "platform/forms/dialoghooks.h"
#include "platform/system/screen.h"
#include "platform/files/settingsstore.h"

namespace kavrin::test {
namespace {

// Tests how a project is stored as text and how the main window's project pane behaves: New, Open,
// Add, Remove and Delete, renaming through the title box, the list's context menu, and opening
// listed files. Each fixture test opens the main window with a clock that moves one minute per
// reading, so each written "modified" stamp can be predicted as time(n). Dialog and message-box
// answers are queued with the expect helpers before the action that raises them is triggered. Each
// written project is then checked byte for byte on disk, including after cancelled dialogs,
// refused files, failed deletes and a full disk.
TEST(ProjectFile, TextAndProjectGoBothWays) {
    // The fields are the title, the created time, the modified time and the file paths; the
    // leading space in the modified time and the empty middle path must survive the round trip.
    Project p{"Site", "1/2/03 4:05 PM", " 1/2/03 4:06 PM", {"/w/a.htm", "", "/w/b c.htm"}};
    const QString text = projectFileText(p);
    // Every field, the last one included, ends in CRLF, so an empty path becomes an empty line.
    EXPECT_EQ(text, "Site\r\n1/2/03 4:05 PM\r\n 1/2/03 4:06 PM\r\n/w/a.htm\r\n\r\n/w/b c.htm\r\n");
    Project back;
    ASSERT_TRUE(parseProjectText(text, &back));
    EXPECT_EQ(back, p);

    // Title and paths are trimmed; the times stay as they stand; no final line break is needed.
    ASSERT_TRUE(parseProjectText(u"  Site  \r\n c \r\nm\r\n  /w/x.htm  ", &back));
    EXPECT_EQ(back, (Project{"Site", " c ", "m", {"/w/x.htm"}}));
    // Three lines with no file lines make a valid project with no files.
    ASSERT_TRUE(parseProjectText(u"T\r\nc\r\nm\r\n", &back));
    EXPECT_TRUE(back.files.isEmpty());
    // Each of these texts has fewer than three complete lines, so none parses; "T\r\nc\r\n" has
    // only two.
    for (const char16_t* shortText : {u"", u"\r\n", u"T\r\nc", u"T\r\nc\r\n"})
        EXPECT_FALSE(parseProjectText(shortText, &back)) << QString::fromUtf16(shortText).toStdString();

    // ".kvf" is added unless the name already ends in it in any case, so "site.html" gets it after
    // ".html".
    EXPECT_EQ(projectFileNameFor("/w/site"), "/w/site.kvf");
    EXPECT_EQ(projectFileNameFor("/w/site.KVF"), "/w/site.KVF");
    EXPECT_EQ(projectFileNameFor("/w/site.html"), "/w/site.html.kvf");
}

class ProjectsTest : public PanesTest {
protected:
    void SetUp() override {
        PanesTest::SetUp();
        // Each call reads 07:08 on 2024-05-06 plus one minute per earlier call: the first reading
        // is time(0), the second time(1).
        projectClock = [this] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8)).addSecs(60 * ticks++); };
        openMainWindow();
    }
    void TearDown() override {
        // The clock lambda captures this fixture, so it is cleared before the fixture goes away.
        projectClock = {};
        PanesTest::TearDown();
    }

    static QString time(int minute) {
        // Expected file text and tooltips are built in the system locale's short format.
        return QLocale::system().toString(QDateTime(QDate(2024, 5, 6), QTime(7, 8 + minute)), QLocale::ShortFormat);
    }
    QListWidget* list() const { return mainWindow->lstProjects; }
    // Gives the item texts in row order.
    QStringList listed() const {
        QStringList paths;
        for (int i = 0; i < list()->count(); ++i) paths << list()->item(i)->text();
        return paths;
    }
    QAction* toolbarButton(const QString& key) const { return mainWindow->tbrProjects->button(key); }
    frmMenu* menus() const { return frmMenuInstance(); }
    void select(const QStringList& paths) {
        // Selects exactly the given paths and deselects every other row.
        for (int i = 0; i < list()->count(); ++i) list()->item(i)->setSelected(paths.contains(list()->item(i)->text()));
    }
    // A project file on disk; its path.
    QString projectOnDisk(const QString& name, const QByteArray& bytes) { return writeFile(name, bytes); }
    // Opens a project through the File menu.
    void open(const QString& path) {
        // The answer is queued first because the menu action asks its dialog during the trigger
        // call.
        expectOpen(path);
        mainWindow->mnuFileOpenProject->trigger();
    }
    // Marks the auto-save notice as dismissed, so adding a file brings up no frmDontShow dialog.
    void silenceAutoSaveNotice() { saveSetting("Kavrin Pro", "DontShowAgain", "ProjectAutoSave", "True"); }

    // Counts clock readings, so a test can tell whether a keystroke caused a write.
    int ticks = 0;
};

TEST_F(ProjectsTest, NewProjectWritesThreeLinesAndShowsItsPane) {
    // The padded name is saved as the trimmed title "Site".
    expectInputBox("Enter a name for the new project.", QString("  Site  "));
    const QString chosen = workDir + "site";
    // The save dialog's answer has no extension, so the project is written to chosen + ".kvf".
    expectSave(chosen);
    mainWindow->mnuFileNewProject->trigger();
    // Created and modified come from a single clock reading, so both are time(0).
    EXPECT_EQ(readFile(chosen + ".kvf"), ("Site\r\n" + time(0) + "\r\n" + time(0) + "\r\n").toUtf8());
    EXPECT_EQ(projectFilePath, chosen + ".kvf");
    EXPECT_EQ(projectTitle, "Site");
    EXPECT_EQ(mainWindow->tbsMain->currentIndex(), 3);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_TRUE(toolbarButton("delete_project")->isEnabled());
    EXPECT_EQ(mainWindow->txtProjects->text(), "Site");
    EXPECT_EQ(mainWindow->txtProjects->toolTip(), "Created " + time(0) + " - Modified " + time(0));

    // A name that is taken asks for another; a hidden file or a folder counts as taken.
    writeFile("taken.kvf", "mine");
    // A folder with a project's name must also be refused.
    QDir().mkpath(workDir + "folder.kvf");
    expectInputBox("Enter a name for the new project.", QString("Other"));
    expectSave(workDir + "taken.kvf");
    expectMsgBox("A project file by that name already exists in the specified folder.", vbOK);
    expectSave(workDir + "folder.kvf");
    expectMsgBox("A project file by that name already exists", vbOK);
    expectSave(workDir + "other.kvf");
    // The toolbar button follows the same path: taken, then folder, each with a message, and then
    // "other" is accepted.
    mainWindow->tbrProjects->ButtonClick("new_project");
    // The refused name's existing file keeps its content.
    EXPECT_EQ(readFile(workDir + "taken.kvf"), "mine");
    EXPECT_EQ(projectTitle, "Other");
    EXPECT_TRUE(QFileInfo::exists(workDir + "other.kvf"));
}

TEST_F(ProjectsTest, ACancelledNewProjectLeavesTheOpenProjectWhole) {
    const QString path = projectOnDisk("a.kvf", "A\r\nc\r\nm\r\n/w/one.htm\r\n/w/two.htm\r\n");
    open(path);
    ASSERT_EQ(listed(), (QStringList{"/w/one.htm", "/w/two.htm"}));
    // Three ways to give up follow: the input box is cancelled, the name is only blanks, and the
    // save dialog is cancelled.
    expectInputBox("Enter a name for the new project.", std::nullopt);
    mainWindow->mnuFileNewProject->trigger();
    expectInputBox("Enter a name for the new project.", QString("   "));
    mainWindow->mnuFileNewProject->trigger();
    expectInputBox("Enter a name for the new project.", QString("B"));
    expectDialogCancel("save");
    mainWindow->mnuFileNewProject->trigger();
    EXPECT_EQ(listed(), (QStringList{"/w/one.htm", "/w/two.htm"}));
    EXPECT_EQ(projectFilePath, path);

    // The next change writes the old project with all its files.
    QTest::keyClicks(mainWindow->txtProjects, "!");
    // The title becomes "A!" and the modified time is time(0), because none of the cancelled
    // attempts read the clock.
    EXPECT_EQ(readFile(path), ("A!\r\nc\r\n" + time(0) + "\r\n/w/one.htm\r\n/w/two.htm\r\n").toUtf8());
}

TEST_F(ProjectsTest, AFileThatIsNoProjectIsRefusedAndNeverWrittenOver) {
    const QString path = projectOnDisk("a.kvf", "A\r\nc\r\nm\r\n/w/one.htm\r\n");
    open(path);
    const QByteArray page = "<html>\r\n<body>\r\nhello\r\n</body>\r\n</html>\r\n";
    const QString html = writeFile("page.html", page);
    const QString shortFile = projectOnDisk("short.kvf", "B\r\nc\r\n");
    // The explicit length of 11 keeps the two NUL bytes, which would otherwise end the literal.
    const QString binary = projectOnDisk("binary.kvf", QByteArray("B\r\nc\r\nm\r\n\0\0", 11));
    auto refused = [this](const QString& file, const QString& why) {
        expectOpen(file);
        expectMsgBox(why, vbOK);
        mainWindow->mnuFileOpenProject->trigger();
    };
    // Each refusal is a separate check: the wrong extension, fewer than three lines, and NUL bytes
    // in the text.
    refused(html, "is not a Kavrin project file.\n\nIts name does not end in \".kvf\".");
    refused(shortFile, "fewer than three lines");
    refused(binary, "binary");
    expectDialogCancel("open");
    mainWindow->mnuFileOpenProject->trigger();

    EXPECT_EQ(projectFilePath, path);
    EXPECT_EQ(listed(), QStringList{"/w/one.htm"});
    QTest::keyClicks(mainWindow->txtProjects, "x");
    EXPECT_EQ(readFile(html), page);
    EXPECT_EQ(readFile(shortFile), "B\r\nc\r\n");
    EXPECT_TRUE(readFile(path).startsWith("Ax\r\n"));
}

TEST_F(ProjectsTest, ALineFeedOnlyFileOpensAndEveryKeystrokeOfTheTitleRewritesIt) {
    EXPECT_FALSE(mainWindow->txtProjects->isEnabled());  // no project: nothing to rename
    // The file has LF-only line ends, a padded title and path, and a blank last file line.
    const QString path = projectOnDisk("lf.kvf", " Site \ncreated\nmodified\n /w/a.htm \n\n");
    // The File menu's Open shows the new project in the title box too.
    mainWindow->txtProjects->setText("stale");
    open(path);
    EXPECT_EQ(mainWindow->txtProjects->text(), "Site");
    // The blank line is kept as an empty entry, and the path is trimmed.
    EXPECT_EQ(listed(), (QStringList{"/w/a.htm", ""}));
    EXPECT_EQ(mainWindow->txtProjects->toolTip(), "Created created - Modified modified");
    EXPECT_EQ(readFile(path), " Site \ncreated\nmodified\n /w/a.htm \n\n");  // opening writes nothing

    mainWindow->txtProjects->setFocus();
    // The cursor is moved to the end, so each keystroke appends to the title.
    mainWindow->txtProjects->end(false);
    QTest::keyClick(mainWindow->txtProjects, Qt::Key_S);
    // The rewrite uses CRLF, the trimmed title and path, and a new modified time; the created time
    // is kept.
    EXPECT_EQ(readFile(path), ("Sites\r\ncreated\r\n" + time(0) + "\r\n/w/a.htm\r\n\r\n").toUtf8());
    QTest::keyClick(mainWindow->txtProjects, Qt::Key_Space);  // the trimmed title is unchanged
    // "Sites " trims to "Sites", which is no change, so there is no write and the clock still has
    // one reading.
    EXPECT_EQ(ticks, 1);
    QTest::keyClick(mainWindow->txtProjects, Qt::Key_X);
    // The second write takes the second reading, time(1).
    EXPECT_EQ(readFile(path), ("Sites x\r\ncreated\r\n" + time(1) + "\r\n/w/a.htm\r\n\r\n").toUtf8());
    EXPECT_EQ(mainWindow->txtProjects->toolTip(), "Created created - Modified " + time(1));
}

TEST_F(ProjectsTest, FilesAreAddedAndRemovedWithTheFileRewrittenEachTime) {
    const QString path = projectOnDisk("p.kvf", "P\r\nc\r\nm\r\n");
    open(path);
    const QString a = writeFile("a.htm", "a");
    expectOpen(a);
    // The first add shows the auto-save notice; ticking its box silences it for the later adds.
    expectModal("frmDontShow", [](Form& form) {
        auto& notice = static_cast<frmDontShow&>(form);
        EXPECT_EQ(notice.lblMsg->text(), "Changes to your project have automatically been saved.");
        notice.chkDontShow->setChecked(true);
        notice.cmdOk->click();
    });
    menus()->mnuProjectAdd->trigger();
    EXPECT_EQ(readFile(path), ("P\r\nc\r\n" + time(0) + "\r\n" + a + "\r\n").toUtf8());

    // The same path again is refused; another spelling of it is another file here.
    expectOpen(a);
    // A refused duplicate reads no clock and writes nothing.
    expectMsgBox("This project already contains the selected file.\n\nPlease select another file.", vbOK);
    menus()->mnuProjectAdd->trigger();
    const QString upper = workDir + "A.htm";
    expectOpen(upper);
    // The upper-case spelling is accepted as another entry.
    menus()->mnuProjectAdd->trigger();  // the notice was silenced
    expectDialogCancel("open");
    menus()->mnuProjectAdd->trigger();
    EXPECT_EQ(listed(), (QStringList{a, upper}));

    select({a});
    // Answering No leaves the list as it was.
    expectMsgBox("Remove selected file(s) from project?", vbNo);
    menus()->mnuProjectRemove->trigger();
    EXPECT_EQ(listed(), (QStringList{a, upper}));
    expectMsgBox("Remove selected file(s) from project?", vbYes);
    menus()->mnuProjectRemove->trigger();
    EXPECT_EQ(listed(), QStringList{upper});
    select({upper});
    expectMsgBox("Remove selected file(s) from project?", vbYes);
    menus()->mnuProjectRemove->trigger();
    // The clock was read by adding a (0), adding the upper-case name (1), removing a (2) and
    // removing it (3), so the last write shows time(3).
    EXPECT_EQ(readFile(path), ("P\r\nc\r\n" + time(3) + "\r\n").toUtf8());
}

// Names typed in quotes in the file box make several files of the choice: Add File takes one
// file, so the dialog says so and stays open for it.
TEST_F(ProjectsTest, AddFileWithTwoNamesTypedAsksForOneAndAddsTheOneChosen) {
    // Silencing the notice leaves only the file dialog and the one message box to handle.
    silenceAutoSaveNotice();
    const QString path = projectOnDisk("site/p.kvf", "P\r\nc\r\nm\r\n");
    open(path);
    writeFile("site/a.html", "a");
    const QString b = writeFile("site/b.html", "b");
    // With the dialog hook cleared, a real QFileDialog comes up; the zero-delay timer runs once
    // the dialog's event loop is going.
    dialogHooks().commonDialog = nullptr;
    expectMsgBox("Only one file can be chosen here.", vbOK);
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // A failed assertion here returns from the lambda only.
        ASSERT_NE(dialog, nullptr) << "no file dialog came up";
        auto* box = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!box) {
            ADD_FAILURE() << "the dialog has no file box";
            // Rejecting the dialog lets the trigger call return.
            return dialog->reject();
        }
        // As on a desktop: the dialog is the active window and its file box has the focus.
        QApplication::setActiveWindow(dialog);
        box->setFocus();
        QTest::keyClicks(box, "\"a.html\" \"b.html\"");
        QTest::keyClick(box, Qt::Key_Return);
        // A dialog still showing after Return means the two-name entry was refused.
        stayedOpen = dialog->isVisible();
        // If the dialog closed, typing stops and the checks below report the result.
        if (!stayedOpen) return;
        box->selectAll();
        QTest::keyClicks(box, "b.html");
        QTest::keyClick(box, Qt::Key_Return);
    });
    menus()->mnuProjectAdd->trigger();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(listed(), QStringList{b});
    // Only b was added, with a single write at time(0).
    EXPECT_EQ(readFile(path), ("P\r\nc\r\n" + time(0) + "\r\n" + b + "\r\n").toUtf8());
}

TEST_F(ProjectsTest, TheProjectDialogsOpenInTheProjectsFolder) {
    QStringList folders;
    // Records each dialog's starting folder in call order.
    auto note = [&folders](CommonDialog& d) {
        folders << d.initDir;
        return false;
    };
    // No project yet: where the dialog opens of itself.
    expectDialog("open", note);
    // With no project, the recorded folder is empty.
    mainWindow->mnuFileOpenProject->trigger();

    open(projectOnDisk("web/site.kvf", "Site\r\nc\r\nm\r\n"));
    expectDialog("open", note);
    menus()->mnuProjectAdd->trigger();
    expectDialog("open", note);
    mainWindow->mnuFileOpenProject->trigger();
    expectInputBox("Enter a name for the new project.", QString("Next"));
    expectDialog("save", note);
    mainWindow->mnuFileNewProject->trigger();
    // After Open, every dialog starts in the folder of the open project file, including New
    // Project's save dialog.
    EXPECT_EQ(folders, (QStringList{"", workDir + "web", workDir + "web", workDir + "web"}));
    EXPECT_TRUE(allAnswered());
}

TEST_F(ProjectsTest, TheListMenuOffersWhatTheProjectAllows) {
    // Clicks the list with the right button and encodes whether Edit, Add and Remove are enabled
    // as three 0/1 digits.
    auto offered = [this] {
        // The click lands on the centre of the first item, or at (10, 10) when the list is empty.
        const QPoint at = list()->count() ? list()->visualItemRect(list()->item(0)).center() : QPoint(10, 10);
        QTest::mouseClick(list()->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_TRUE(menus()->mnuProject->isVisible());
        menus()->mnuProject->hide();
        return QString("%1%2%3")
            .arg(menus()->mnuProjectEdit->isEnabled())
            .arg(menus()->mnuProjectAdd->isEnabled())
            .arg(menus()->mnuProjectRemove->isEnabled());
    };
    mainWindow->mnuOptionsProjectExplorer->trigger();
    // With no project, all three items are disabled.
    EXPECT_EQ(offered(), "000");
    open(projectOnDisk("p.kvf", "P\r\nc\r\nm\r\n/w/a.htm\r\n"));
    // A row is selected without being clicked first, which enables Edit and Remove.
    EXPECT_EQ(offered(), "111");  // the right click chose the item under the pointer
    list()->clearSelection();
    EXPECT_EQ(mainWindow->selectedProjectFiles(), QStringList{});
}

TEST_F(ProjectsTest, ListedFilesOpenAsDocuments) {
    const QString a = writeFile("a.htm", "<p>a</p>");
    const QString b = writeFile("b.htm", "<p>b</p>");
    const QString gone = workDir + "gone.htm";
    open(projectOnDisk("p.kvf", ("P\r\nc\r\nm\r\n" + a + "\r\n" + b + "\r\n" + gone + "\r\n").toUtf8()));

    // Row 2 is the missing file.
    list()->setCurrentRow(2);
    expectMsgBox("The file '" + gone + "' no longer exists.", vbOK);
    mainWindow->lstProjects_DblClick();
    EXPECT_EQ(Form::documentCount(), 0);
    // After the failure, the busy cursor must be gone.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The untouched new page is replaced, so opening a leaves a single window.
    newDocument();  // a new page nobody touched gives way
    list()->setCurrentRow(0);
    mainWindow->lstProjects_DblClick();
    ASSERT_EQ(documentWindows().size(), 1);
    EXPECT_EQ(documentWindows().first()->filePath, a);

    select({a, b});
    // a is reported as already open and b is opened; the work runs in turns, so the test waits up
    // to 60 s for them to finish.
    expectMsgBox("The file '" + a + "' is already open.", vbOK);
    menus()->mnuProjectEdit->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return runsInTurns() == 0; }, 60000));
    EXPECT_EQ(Form::documentCount(), 2);
    // The last file opened becomes the active document.
    EXPECT_EQ(activeDocument()->filePath, b);
}

TEST_F(ProjectsTest, DeletingAProjectAsksFirstAndKeepsAProjectWhoseFileIsGone) {
    const QString path = projectOnDisk("p.kvf", "P\r\nc\r\nm\r\n/w/a.htm\r\n");
    open(path);
    expectMsgBox("Are you sure that you want to permanently delete this project?", vbNo);
    toolbarButton("delete_project")->trigger();
    // Answering No keeps the file.
    EXPECT_TRUE(QFileInfo::exists(path));

    // With its file already gone, the delete fails, and the project, its list and its Delete
    // button are all kept.
    QFile::remove(path);
    expectMsgBox("Are you sure", vbYes);
    expectMsgBox("could not be deleted", vbOK);
    toolbarButton("delete_project")->trigger();
    EXPECT_EQ(projectFilePath, path);
    EXPECT_EQ(listed(), QStringList{"/w/a.htm"});
    EXPECT_TRUE(toolbarButton("delete_project")->isEnabled());
}

TEST_F(ProjectsTest, DeletingTheProjectRemovesItsFileAndEmptiesThePane) {
    const QString path = projectOnDisk("p.kvf", "P\r\nc\r\nm\r\n/w/a.htm\r\n");
    open(path);
    expectMsgBox("Are you sure that you want to permanently delete this project?", vbYes);
    toolbarButton("delete_project")->trigger();
    // A successful delete also clears the stored path, the title, the list and the title box, and
    // disables the button.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(projectFilePath.isEmpty());
    EXPECT_TRUE(projectTitle.isEmpty());
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(mainWindow->txtProjects->text(), "");
    EXPECT_FALSE(toolbarButton("delete_project")->isEnabled());
}

TEST_F(ProjectsTest, AProjectFileTheDiskCannotHoldStaysAsItWas) {
    const QString dir = workDir + "tiny";
    QDir().mkpath(dir);
    silenceAutoSaveNotice();
    // The lambda returns an empty string on success and a reason otherwise; exit code 77 skips the
    // test.
    const auto [code, message] = inTinyTmpfs(dir, [&]() -> std::string {
        const QString path = dir + "/p.kvf";
        const QByteArray old = "P\r\nc\r\nm\r\n";
        if (!writeFileAtomically(path, old)) return "no project file";
        // Leave room for a small project, not for a large one.
        QFile filler(dir + "/filler");
        // The filler takes up most of the space in the small file system.
        if (!filler.open(QIODevice::WriteOnly) || filler.write(QByteArray(48 * 1024, 'f')) < 0) return "no filler";
        filler.close();
        open(path);
        expectOpen("/w/small.htm");
        menus()->mnuProjectAdd->trigger();
        if (listed() != QStringList{"/w/small.htm"}) return "the small change was not taken";
        const QByteArray small = readFile(path);
        if (!small.endsWith("/w/small.htm\r\n")) return "the small change was not written";

        // A 20000-character path makes a project file too large for the space that is left.
        expectOpen("/w/" + QString(20000, 'x') + ".htm");
        expectMsgBox("could not be written", vbOK);
        menus()->mnuProjectAdd->trigger();
        if (!allAnswered()) return "the failure was not reported";
        // The list must not take a change that the file could not hold.
        if (listed() != QStringList{"/w/small.htm"}) return "the list took a change the file did not";
        if (readFile(path) != small) return "the project file was damaged";
        const QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        // Hidden files are listed too, so any left-over work file would show up here.
        if (left != QStringList{"filler", "p.kvf"}) return "work files left: " + left.join(',').toStdString();
        return {};
    });
    if (code == 77) GTEST_SKIP() << message;
    EXPECT_EQ(code, 0) << message;
}

// "caf\xe9.html" from an old Latin-1 disk: the dialogs give it as Qt shows it, "caf\uFFFD.html",
// which is also the real name of "caf\xef\xbf\xbd.html" once such a file turns up beside it.
TEST_F(ProjectsTest, ANameThatIsNotUtf8KeepsItsBytesInTheProjectFile) {
    silenceAutoSaveNotice();
    // The name is made from raw Latin-1 bytes that are not valid UTF-8.
    const QString latin = writeFile(pathFromNative("caf\xe9.html"), "<p>latin</p>");
    const QString shown = workDir + "caf" + QChar(QChar::ReplacementCharacter) + ".html";
    const QString path = projectOnDisk("p.kvf", "P\r\nc\r\nm\r\n");
    open(path);
    expectOpen(shown);
    menus()->mnuProjectAdd->trigger();
    // The list shows the file's real path, not the name the dialog gave.
    EXPECT_EQ(listed(), QStringList{latin});
    // Its line names the bytes, whatever encoding the project file has.
    const QList<QByteArray> lines = readFile(path).split('\n');
    // Three header lines, one file line, and the empty piece after the last line break.
    ASSERT_EQ(lines.size(), 5);
    // The path is written as a file URL of its native bytes, percent-encoded except for "/", and
    // split leaves the "\r" on the line.
    EXPECT_EQ(lines[3], "file://" + nativePath(latin).toPercentEncoding("/") + "\r");
    EXPECT_TRUE(lines[3].endsWith("/caf%E9.html\r"));

    // Another file that shows alike turns up: the dialog's name can no longer tell them apart.
    const QString twin = writeFile(QString::fromUtf8("caf\xef\xbf\xbd.html"), "<p>twin</p>");
    // The new file's real name is the same as the dialog's name for the Latin-1 file.
    ASSERT_EQ(twin, shown);
    expectOpen(shown);
    // The dialog's name now fits two files, so it is refused.
    expectMsgBox("cannot be added by this name", vbOK);
    menus()->mnuProjectAdd->trigger();

    // Read back from its file, the project still lists that file, and opens it.
    open(path);
    ASSERT_EQ(listed(), QStringList{latin});
    select({latin});
    menus()->mnuProjectEdit->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return runsInTurns() == 0; }, 60000));
    ASSERT_EQ(Form::documentCount(), 1);
    EXPECT_EQ(activeDocument()->filePath, latin);
    EXPECT_EQ(activeDocument()->txtMain->text(), "<p>latin</p>");
    // The twin file is left as it was.
    EXPECT_EQ(readFile(twin), "<p>twin</p>");
}

}  // namespace
}  // namespace kavrin::test
