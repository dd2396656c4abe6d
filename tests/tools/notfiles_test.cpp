// Names that lead to something other than a file (a FIFO above all, which a reader waits on
// until a writer comes): a folder run and the picture readers go on past them.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include "fiforelease.h"
#include "fixture.h"
#include "folderrunwindow.h"
#include "documents/globals.h"
#include "mainwindow/mdiMain.h"
#include "platform/forms/msgbox.h"
#include "qstringprint.h"
#include "tools/frmGlobalReplace.h"
#include "tools/frmSearchResults.h"
#include "tools/replaceinfiles.h"
#include "tools/thumbnailloader.h"

namespace kavrin::test {
namespace {

class NotFilesTest : public KavrinTest {
protected:
    void makeFifo(const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }
};

// The case as it came up: a page beside its site's pages that is a link to a FIFO.
TEST_F(NotFilesTest, AFolderRunGoesPastALinkToAFifoAndListsIt) {
    const QString site = workDir + "site/";
    writeFile("site/a.html", "logo");
    writeFile("site/z.html", "logo");
    makeFifo(site + "fifo.html");
    ASSERT_TRUE(QFile::link("fifo.html", site + "tofifo.html"));
    FifoRelease release(site + "fifo.html");

    frmGlobalReplace* f = startFolderRun(site, "logo", "brand");
    ASSERT_NE(f, nullptr);
    f->chkBackup->click();
    expectMsgBox("cannot be undone", vbYes);
    QStringList lines;
    expectModal("frmSearchResults", [&](Form& form) {
        auto& results = static_cast<frmSearchResults&>(form);
        lines = results.lines();
        results.cmdOk->click();
    });
    QSignalSpy finished(f, &frmGlobalReplace::replaceFinished);
    f->cmdReplaceAll->click();
    ASSERT_TRUE(finished.wait(30000));

    EXPECT_EQ(lines, (QStringList{site + "a.html\t1",
                                  "Skipped\t" + site + "tofifo.html - it is a named pipe (FIFO), not a file; it was not read",
                                  site + "z.html\t1"}));
    EXPECT_FALSE(release.readerCame());
    EXPECT_EQ(readFile(site + "a.html"), "brand");
    EXPECT_EQ(readFile(site + "z.html"), "brand");
    // Nothing was written at the FIFO's name or beside it.
    EXPECT_TRUE(QFileInfo(site + "tofifo.html").isSymLink());
    EXPECT_EQ(QDir(site).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"a.html", "a.html.bak", "fifo.html", "tofifo.html", "z.html", "z.html.bak"}));
}

// A page put back as a FIFO after the run listed the folder and before it came to the page.
TEST_F(NotFilesTest, APageSwappedForAFifoDuringARunIsPassedOver) {
    const QString site = workDir + "site/";
    for (const char* page : {"p1.html", "p2.html", "p3.html"}) writeFile(QString("site/") + page, "logo");
    FolderReplaceRun run;
    run.folder = site;
    run.pattern = "*.html";
    run.request = ReplaceRequest{"logo", "brand", 0, false};
    // The folders, then the files of the one folder: everything is listed, nothing changed yet.
    ASSERT_TRUE(run.step());
    ASSERT_TRUE(run.step());
    ASSERT_EQ(run.upcoming(), site + "p1.html");
    ASSERT_EQ(readFile(site + "p2.html"), "logo");
    ASSERT_TRUE(QFile::remove(site + "p2.html"));
    makeFifo(site + "p2.html");
    FifoRelease release(site + "p2.html");

    run.run();
    ASSERT_EQ(run.entries.size(), 3);
    EXPECT_EQ(run.entries[0].line(), site + "p1.html\t1");
    EXPECT_EQ(run.entries[1].kind, ReplaceEntry::Kind::Skipped);
    EXPECT_EQ(run.entries[1].line(), "Skipped\t" + site + "p2.html - it is a named pipe (FIFO), not a file; it was not read");
    EXPECT_EQ(run.entries[2].line(), site + "p3.html\t1");
    EXPECT_EQ(run.totalReplacements, 2);
    EXPECT_FALSE(release.readerCame());
    EXPECT_FALSE(QFileInfo(site + "p2.html").isFile());
}

// The image browser reads its thumbnails on worker threads and the window waits for them when it
// closes; the viewer reads a picture's size on the window's own thread.
TEST_F(NotFilesTest, APictureNameThatLeadsToAFifoGivesNoPicture) {
    makeFifo(workDir + "fifo.gif");
    ASSERT_TRUE(QFile::link(workDir + "fifo.gif", workDir + "photo.jpg"));
    FifoRelease release(workDir + "fifo.gif");
    QSize natural(1, 1);
    EXPECT_TRUE(readPicture(workDir + "photo.jpg", QSize(65, 65), &natural).isNull());
    EXPECT_FALSE(natural.isValid());
    EXPECT_TRUE(readPicture(workDir + "fifo.gif", QSize()).isNull());
    EXPECT_FALSE(release.readerCame());
}

}  // namespace
}  // namespace kavrin::test
