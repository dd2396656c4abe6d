// What a folder run may touch and what it says: only the files it listed inside the folder, every
// name it leaves alone named with the reason, each name in its record exactly, and no page made
// larger than the program opens.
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
#include "platform/files/filenames.h"
#include "platform/files/folderfile.h"
#include "platform/forms/msgbox.h"
#include "qstringprint.h"
#include "tools/frmGlobalReplace.h"
#include "tools/frmSearchResults.h"
#include "tools/replaceinfiles.h"

namespace kavrin::test {
namespace {

class FolderRunTest : public KavrinTest {
protected:
    void link(const QString& target, const QString& at) {
        ASSERT_EQ(::symlink(nativePath(target).constData(), nativePath(at).constData()), 0) << at.toStdString();
    }
    void swapForLink(const QString& page, const QString& target) {
        ASSERT_EQ(::unlink(nativePath(page).constData()), 0);
        link(target, page);
    }
    static bool isLink(const QString& path) {
        struct stat st {};
        return ::lstat(nativePath(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    // Everything in a folder, hidden names too.
    static QStringList namesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The run with its folders and files listed and nothing replaced yet.
    static void listOnly(FolderReplaceRun& run, const QString& folder, bool subFolders, const ReplaceRequest& request) {
        run.folder = folder;
        run.pattern = "*.html";
        run.subFolders = subFolders;
        run.request = request;
        while (!run.upcoming().isEmpty() && !run.upcoming().endsWith(".html")) ASSERT_TRUE(run.step());
    }
    static QStringList linesOf(const FolderReplaceRun& run) {
        QStringList lines;
        for (const ReplaceEntry& e : run.entries) lines << e.line();
        return lines;
    }
};

// Pages swapped, once the folder was listed, for links to files outside it, a folder swapped for
// a link to an outside folder, and a link inside turned outward: the outside files were replaced
// and their old bytes copied into the folder as backups.
TEST_F(FolderRunTest, APageSwappedForAnOutsideLinkDuringTheRunIsNeitherReadNorWritten) {
    const QString site = workDir + "site/";
    const QString victim = writeFile("outside/victim.html", "logo outside");
    writeFile("outside/sub/b.html", "logo outside sub");
    for (const char* page : {"site/p1.html", "site/p2.html", "site/p3.html", "site/sub/b.html", "site/real/t.html"})
        writeFile(page, "logo");
    link(site + "real/t.html", site + "alias.html");

    FolderReplaceRun run;
    listOnly(run, site, true, ReplaceRequest{"logo", "brand", 0, true});
    ASSERT_EQ(readFile(site + "p2.html"), "logo");
    swapForLink(site + "p2.html", victim);
    swapForLink(site + "alias.html", victim);
    ASSERT_TRUE(QDir(site + "sub").removeRecursively());
    link(workDir + "outside/sub", site + "sub");
    run.run();

    EXPECT_EQ(readFile(victim), "logo outside");
    EXPECT_EQ(readFile(workDir + "outside/sub/b.html"), "logo outside sub");
    EXPECT_EQ(namesIn(workDir + "outside"), (QStringList{"sub", "victim.html"}));
    EXPECT_EQ(namesIn(workDir + "outside/sub"), QStringList{"b.html"});
    EXPECT_EQ(namesIn(site), (QStringList{"alias.html", "p1.html", "p1.html.bak", "p2.html", "p3.html", "p3.html.bak",
                                          "real", "sub"}));
    EXPECT_TRUE(isLink(site + "p2.html"));
    EXPECT_TRUE(isLink(site + "alias.html"));
    // The page the link led to was listed through the link, which came first.
    EXPECT_EQ(readFile(site + "real/t.html"), "logo");
    EXPECT_EQ(linesOf(run), (QStringList{
                                "Skipped\t" + site + "alias.html - its link now leads to \"" + canonicalPath(victim) +
                                    "\", not to the file it led to when the folder was listed; it was not read",
                                site + "p1.html\t1",
                                "Skipped\t" + site + "p2.html - a link was put at its name after the folder was "
                                                     "listed; it was not read",
                                site + "p3.html\t1",
                                "Skipped\t" + site + "sub/b.html - its folder is no longer inside the folder "
                                                     "searched; it was not read",
                            }));
}

// The name swapped for a link in the last moment, after every check: the new page takes the
// name in the folder (the link goes), and the file the link led to stays as it was.
TEST_F(FolderRunTest, TheWriteReplacesOnlyTheNameInsideTheFolder) {
    const QString site = workDir + "site/";
    const QString victim = writeFile("outside.html", "logo outside");
    writeFile("site/p.html", "logo");
    FolderReplaceRun run;
    listOnly(run, site, false, ReplaceRequest{"logo", "brand", 0, false});
    int swaps = 0;
    FolderFile::beforeCommit = [&] {
        ++swaps;
        swapForLink(site + "p.html", victim);
    };
    run.run();
    FolderFile::beforeCommit = nullptr;
    ASSERT_EQ(swaps, 1);
    EXPECT_EQ(readFile(victim), "logo outside");
    EXPECT_FALSE(isLink(site + "p.html"));
    EXPECT_EQ(readFile(site + "p.html"), "brand");
    EXPECT_EQ(namesIn(site), QStringList{"p.html"});
}

// Links that lead out of the folder, to a page or a FIFO, were left out without a word.
TEST_F(FolderRunTest, EveryLinkThatIsNotFollowedIsListedWithTheReason) {
    const QString site = workDir + "site/";
    const QString page = writeFile("outside/page.html", "logo");
    const QString fifo = workDir + "outside/fifo.html";
    ASSERT_EQ(::mkfifo(nativePath(fifo).constData(), 0600), 0);
    FifoRelease release(fifo);
    writeFile("site/a.html", "logo");
    link(page, site + "to-page.html");
    link(fifo, site + "to-fifo.html");

    FolderReplaceRun run;
    listOnly(run, site, false, ReplaceRequest{"logo", "brand", 0, true});
    run.run();
    EXPECT_EQ(linesOf(run), (QStringList{
                                site + "a.html\t1",
                                "Skipped\t" + site + "to-fifo.html - it is a link to \"" + canonicalPath(fifo) +
                                    "\", outside the folder searched; it was not read",
                                "Skipped\t" + site + "to-page.html - it is a link to \"" + canonicalPath(page) +
                                    "\", outside the folder searched; it was not read",
                            }));
    EXPECT_EQ(readFile(page), "logo");
    EXPECT_FALSE(release.readerCame());
    EXPECT_EQ(namesIn(site), (QStringList{"a.html", "a.html.bak", "to-fifo.html", "to-page.html"}));
}

// The record named a page that is not UTF-8 "caf?.html" and split a name with a line break over
// two lines: each name is now one line, its bytes escaped where they do not show.
TEST_F(FolderRunTest, TheRecordNamesEachFileOnOneLineByItsBytes) {
    const QString site = workDir + "site/";
    writeFile(pathFromNative("site/caf\xe9.html"), "logo");
    writeFile("site/two\nlines.html", "logo");
    writeFile("site/back\\slash.html", "logo");
    writeFile(QString::fromUtf8("site/caf\xc3\xa9 \xe6\x97\xa5.html"), "logo");
    writeFile(QString::fromUtf8("site/sep\xe2\x80\xa8.html"), QByteArray("logo\0", 5));

    frmGlobalReplace* f = startFolderRun(site, "logo", "brand");
    ASSERT_NE(f, nullptr);
    expectMsgBox("cannot be undone", vbYes);
    expectModal("frmSearchResults", [](Form& form) { static_cast<frmSearchResults&>(form).cmdOk->click(); });
    QSignalSpy finished(f, &frmGlobalReplace::replaceFinished);
    f->cmdReplaceAll->click();
    ASSERT_TRUE(finished.wait(30000));

    const QByteArray folder = nativePath(site);
    QList<QByteArray> record = readFile(replaceJournalPath()).split('\n');
    ASSERT_EQ(record.size(), 8) << readFile(replaceJournalPath()).toStdString();
    EXPECT_TRUE(record[0].contains(" in " + folder + " (*.html), started ")) << record[0].toStdString();
    EXPECT_EQ(record[1], folder + "back\\\\slash.html\t1");
    EXPECT_EQ(record[2], folder + "caf\xc3\xa9 \xe6\x97\xa5.html\t1");
    EXPECT_EQ(record[3], folder + "caf\\xE9.html\t1");
    EXPECT_EQ(record[4], "Skipped\t" + folder + "sep\\xE2\\x80\\xA8.html - the file holds binary data (NUL bytes), not text");
    EXPECT_EQ(record[5], folder + "two\\nlines.html\t1");
    EXPECT_TRUE(record[6].startsWith("Finished: Num Files:  5, Total Replacements:  4")) << record[6].toStdString();
    EXPECT_EQ(record[7], "");
}

// A replacement that grows a page past the largest the program opens (a page of 250 MB grew to
// 266 MB, which the program then refused to open or replace) leaves it as it was.
TEST_F(FolderRunTest, APageThatWouldGrowPastTheLimitIsLeftAsItWas) {
    ReplaceRequest request{"logo", "brand", 0, true};
    request.maxSize = 23;
    // 19 bytes become 23, 20 bytes would become 24 (a byte more for each hit, however the hit
    // is spelled): the limit counts the bytes written.
    EXPECT_EQ(replaceInBytes("logo logo logo logo", request, true).status, BytesReplaceResult::Status::Changed);
    const BytesReplaceResult over = replaceInBytes("logo LOGO logo logo ", request, true);
    EXPECT_EQ(over.status, BytesReplaceResult::Status::Skipped);
    EXPECT_EQ(over.reason, "the replacements would make it 24 bytes, more than the 23 bytes the program opens; "
                           "it was left as it was");
    EXPECT_TRUE(over.bytes.isEmpty());

    const QString site = workDir + "site/";
    writeFile("site/grows.html", "logo logo logo logo ");
    writeFile("site/fits.html", "logo logo logo logo");
    FolderReplaceRun run;
    listOnly(run, site, false, request);
    run.run();
    EXPECT_EQ(linesOf(run), (QStringList{site + "fits.html\t4", "Skipped\t" + site + "grows.html - " + over.reason}));
    EXPECT_EQ(readFile(site + "grows.html"), "logo logo logo logo ");
    EXPECT_EQ(readFile(site + "fits.html"), "brand brand brand brand");
    EXPECT_EQ(namesIn(site), (QStringList{"fits.html", "fits.html.bak", "grows.html"}));
    EXPECT_EQ(run.totalReplacements, 4);
}

}  // namespace
}  // namespace kavrin::test
