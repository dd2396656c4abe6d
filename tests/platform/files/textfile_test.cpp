/*
 * Exercises the text-file layer: reading bytes into editor text with a detected TextFormat,
 * writing that text back, and atomic writes and copies. A read detects encoding, UTF-8 byte-order
 * mark and the first line end, and hands back text whose line ends are all CRLF. A write turns
 * each CRLF back into the detected end and encodes again, so a read followed by a write must give
 * the same bytes. Other tests check refusals that carry a reason naming the file, and that failed
 * saves or a killed copy leave the old file and no stray files. Tests that need root, ptrace or
 * tmpfs mounts skip themselves when the machine denies them.
 */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <functional>
#include <string>

#include "fiforelease.h"
#include "fixture.h"
#include "platform/files/textfile.h"

namespace kavrin::test {
namespace {

using TextFileTest = KavrinTest;
using Enc = TextFormat::Encoding;
using End = TextFormat::LineEnd;

// One round-trip case: the file's bytes, the text the reader must produce, and the format it must
// detect; writing that text in that format must give back the same bytes.
struct RoundTrip {
    const char* name;
    QByteArray bytes;
    QString text;  // as the editor sees it
    Enc encoding;
    bool bom;
    End lineEnd;
};

TEST_F(TextFileTest, EncodingsAndLineEndsRoundTripByteForByte) {
    // Every byte value from 1 to 255 except CR and LF; a stray CR or LF would become a CRLF in the
    // text and would also set the detected line end.
    QByteArray all1252;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') all1252.append(char(b));
    // The expected text comes from the same decodeWindows1252 helper, so the test keeps no second
    // copy of the code page.
    const QString all1252Text = decodeWindows1252(all1252) + "\r\n";
    all1252.append("\r\n");

    // A UTF-8 mark sets bom only while the rest is valid UTF-8: in "bom then invalid" the whole
    // file falls back to Windows-1252, so the mark becomes three characters of text. Files with no
    // line end at all are given CrLf. The wide encodings keep bom false.
    const RoundTrip cases[] = {
        {"utf8 crlf", "<p>h\xC3\xA9llo</p>\r\n<b>\xE2\x82\xAC</b>\r\n", QStringLiteral("<p>héllo</p>\r\n<b>€</b>\r\n"), Enc::Utf8,
         false, End::CrLf},
        {"utf8 lf", "a\nb\n\nc", "a\r\nb\r\n\r\nc", Enc::Utf8, false, End::Lf},
        {"utf8 cr", "a\rb\r", "a\r\nb\r\n", Enc::Utf8, false, End::Cr},
        {"utf8 bom", "\xEF\xBB\xBFx\r\ny", "x\r\ny", Enc::Utf8, true, End::CrLf},
        {"bom only", "\xEF\xBB\xBF", "", Enc::Utf8, true, End::CrLf},
        {"cp1252", "caf\xE9 \x80 5\r\n", QStringLiteral("café € 5\r\n"), Enc::Windows1252, false, End::CrLf},
        {"cp1252 lf", "\x93quoted\x94\n\x81\x8D\x8F\x90\x9D", QStringLiteral("\u201Cquoted\u201D\r\n\u0081\u008D\u008F\u0090\u009D"),
         Enc::Windows1252, false, End::Lf},
        {"every byte", all1252, all1252Text, Enc::Windows1252, false, End::CrLf},
        {"bom then invalid", "\xEF\xBB\xBF\xE9t\xE9", QStringLiteral("ï»¿été"), Enc::Windows1252, false, End::CrLf},
        {"no final line end", "one\r\ntwo", "one\r\ntwo", Enc::Utf8, false, End::CrLf},
        // The wide encodings come back with their byte-order mark, surrogate pairs whole.
        {"utf16 le", QByteArray("\xFF\xFE<\0p\0>\0\xE9\0\r\0\n\0=\xD8\0\xDE", 18),
         QStringLiteral("<p>é\r\n😀"), Enc::Utf16Le, false, End::CrLf},
        {"utf16 be", QByteArray("\xFE\xFF\0a\0\n\x65\xE5", 8), QStringLiteral("a\r\n日"), Enc::Utf16Be, false, End::Lf},
        {"utf16 bom only", "\xFF\xFE", "", Enc::Utf16Le, false, End::CrLf},
        {"utf32 le", QByteArray("\xFF\xFE\0\0x\0\0\0\r\0\0\0\0\xF6\x01\0", 16), QStringLiteral("x\r\n😀"),
         Enc::Utf32Le, false, End::Cr},
        {"utf32 be", QByteArray("\0\0\xFE\xFF\0\0\0y", 8), "y", Enc::Utf32Be, false, End::CrLf},
        {"no line end at all", "single", "single", Enc::Utf8, false, End::CrLf},
        {"empty", "", "", Enc::Utf8, false, End::CrLf},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(QStringLiteral("in.txt"), c.bytes);
        // The read must succeed in every case; the error text is printed if it does not.
        const TextFileResult r = readTextFile(path);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.format.encoding, c.encoding);
        EXPECT_EQ(r.format.utf8Bom, c.bom);
        EXPECT_EQ(r.format.lineEnd, c.lineEnd);

        // The write goes to a separate file, so the input case stays on disk and the comparison is
        // against c.bytes alone.
        const QString out = workDir + "out.txt";
        QString error;
        TextFormat written;
        ASSERT_TRUE(writeTextFile(out, r.text, r.format, &error, &written)) << error.toStdString();
        // The format actually used must equal the one detected, so the writer fell back to nothing
        // else.
        EXPECT_EQ(written, r.format);
        EXPECT_EQ(readFile(out), c.bytes);
    }
}

TEST_F(TextFileTest, MalformedUtf8IsReadAsWindows1252) {
    // Each sequence breaks a UTF-8 rule, so the bytes must be taken as Windows-1252 rather than
    // decoded with replacement characters, and encoding the text again must restore the bytes
    // exactly.
    const QByteArray invalid[] = {
        "\xC0\xAF",          // overlong "/"
        "\xE0\x80\xAF",      // overlong, three bytes
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "ab\xC3",            // cut short at the end
        "\xC3(",             // lead byte without continuation
        "\xF8\x88\x80\x80\x80",
    };
    for (const QByteArray& bytes : invalid) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const TextFileResult r = decodeText(bytes);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.format.encoding, Enc::Windows1252);
        EXPECT_EQ(encodeText(r.text, r.format), bytes);
    }
    // Length 8 covers the four-byte sequence, the space and the three-byte sequence, so the check
    // accepts both forms.
    EXPECT_TRUE(isValidUtf8("\xF0\x9F\x98\x80 \xEF\xBF\xBF", 8));
    EXPECT_EQ(decodeText("\xF0\x9F\x98\x80").text, QString::fromUtf8("\xF0\x9F\x98\x80"));
}

TEST_F(TextFileTest, MixedLineEndsFollowTheFirstAndAllBecomeCrLf) {
    // The first line end is a bare LF, so the format is Lf; the CRLF and the lone CR in the text
    // are all normalised to CRLF as well.
    const TextFileResult r = decodeText("a\nb\r\nc\rd");
    EXPECT_EQ(r.format.lineEnd, End::Lf);
    EXPECT_EQ(r.text, "a\r\nb\r\nc\r\nd");
    // Writing uses the single detected end for every line, so the mix is not kept: all three
    // become LF.
    EXPECT_EQ(encodeText(r.text, r.format), "a\nb\nc\nd");
    // The lone CR comes first, so it decides the format even though a CRLF follows it.
    EXPECT_EQ(decodeText("x\r\r\n").format.lineEnd, End::Cr);
}

TEST_F(TextFileTest, BinaryMissingAndFolderAreRefusedWithAReason) {
    // Both the binary flag and the file name in the message are checked, so the caller can tell a
    // binary file from a read error.
    const TextFileResult bin = readTextFile(writeFile("pic.gif", QByteArray("GIF89a\0\0\x01", 9)));
    EXPECT_FALSE(bin.ok);
    EXPECT_TRUE(bin.binary);
    EXPECT_TRUE(bin.error.contains("pic.gif"));
    EXPECT_TRUE(bin.error.contains("binary"));

    const TextFileResult missing = readTextFile(workDir + "nothing.htm");
    EXPECT_FALSE(missing.ok);
    // A missing file is a plain failure, not a binary one.
    EXPECT_FALSE(missing.binary);
    EXPECT_TRUE(missing.error.contains("does not exist"));

    const TextFileResult folder = readTextFile(workDir);
    EXPECT_FALSE(folder.ok);
    EXPECT_TRUE(folder.error.contains("folder"));
}

TEST_F(TextFileTest, WideTextThatIsNotWellFormedIsRefusedWithAReason) {
    // Each case pairs malformed wide text with the word its refusal message must contain.
    const struct {
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {QByteArray("\xFF\xFE" "a\0b", 5), "not valid UTF-16"},        // half a code unit at the end
        {QByteArray("\0\0\xFE\xFF\0\x11\0\0", 8), "not valid UTF-32"},  // past U+10FFFF
        {QByteArray("\xFE\xFF\0a\0\0\0b", 8), "binary"},            // a NUL character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const TextFileResult r = readTextFile(writeFile("wide.txt", c.bytes));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(c.reason)) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains("wide.txt"));
    }
}

TEST_F(TextFileTest, CharactersWindows1252LacksAreRefusedReferencedOrSavedAsUtf8) {
    const QString path = workDir + "page.htm";
    const QByteArray old = "<p>caf\xE9</p>\n";
    writeFile("page.htm", old);
    TextFormat cp1252;
    cp1252.encoding = Enc::Windows1252;
    cp1252.lineEnd = End::Lf;
    const QString text = QStringLiteral("<p>café 日本 😀 €</p>\r\n");
    // Index 8 is the first CJK character: "<p>" takes 0 to 2, "café" takes 3 to 6 and the space is
    // 7. The é before it and the € after it are both encodable, so neither is reported.
    EXPECT_EQ(firstUnencodable(text, cp1252), 8);
    // A default-built TextFormat can hold every character here, so -1 means none was found.
    EXPECT_EQ(firstUnencodable(text, TextFormat{}), -1);

    QString error;
    TextFormat written;
    // Refuse must fail with a message and leave the file on disk unchanged.
    EXPECT_FALSE(writeTextFile(path, text, cp1252, &error, &written, Unencodable::Refuse));
    EXPECT_TRUE(error.contains("Windows-1252 cannot represent")) << error.toStdString();
    EXPECT_EQ(readFile(path), old);

    // CharacterReferences writes each missing character as a decimal reference. The emoji is one
    // code point, 128512, not two halves. € is kept as its code-page byte, and the CRLF is written
    // as the detected LF.
    ASSERT_TRUE(writeTextFile(path, text, cp1252, &error, &written, Unencodable::CharacterReferences));
    EXPECT_EQ(written, cp1252);
    EXPECT_EQ(readFile(path), QByteArray("<p>caf\xE9 &#26085;&#26412; &#128512; \x80</p>\n"));

    // Utf8 switches only the encoding; the Lf line end is kept, and reading the file back gives
    // the same text and format.
    ASSERT_TRUE(writeTextFile(path, text, cp1252, &error, &written, Unencodable::Utf8));
    EXPECT_EQ(written.encoding, Enc::Utf8);
    EXPECT_EQ(written.lineEnd, End::Lf);
    const TextFileResult back = readTextFile(path);
    EXPECT_EQ(back.text, text);
    EXPECT_EQ(back.format, written);
}

TEST_F(TextFileTest, SpecialFilesAreNeitherReadNorWrittenOver) {
    const QString fifo = workDir + "pipe.htm";
    // A FIFO opened for reading would block until a writer came, so the reader must refuse it
    // before opening.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Reading would wait for a writer for ever; the reason says what stands there instead.
    const TextFileResult r = readTextFile(fifo);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("named pipe (FIFO)")) << r.error.toStdString();
    QString error;
    EXPECT_FALSE(writeTextFile(fifo, "x", TextFormat{}, &error));
    EXPECT_TRUE(error.contains("named pipe (FIFO)")) << error.toStdString();
    // The refused write must not have put a regular file in place of the pipe.
    EXPECT_FALSE(QFileInfo(fifo).isFile());

    const TextFileResult device = readTextFile("/dev/null");
    EXPECT_FALSE(device.ok);
    EXPECT_TRUE(device.error.contains("a device")) << device.error.toStdString();

    // Reached by a link, to be read or copied (a file dragged out of the file list): refused at
    // once, never opened.
    const QString link = workDir + "page.htm";
    // The link has a .htm name and leads to the pipe, so the refusal must come from what the path
    // resolves to, not from its name.
    ASSERT_TRUE(QFile::link(fifo, link));
    FifoRelease release(fifo);
    EXPECT_TRUE(readTextFile(link).error.contains("named pipe (FIFO)"));
    // The copy is refused both for the pipe itself and through the link, each time with the same
    // full sentence.
    for (const QString& from : {fifo, link}) {
        EXPECT_FALSE(copyFileAtomically(from, workDir + "copy.htm", false, &error));
        EXPECT_EQ(error, "It is a named pipe (FIFO), not a file.");
    }
    QFile file;
    QString reason;
    // openRegularFile reports NotRegular with a short description and leaves the QFile closed.
    EXPECT_EQ(openRegularFile(link, &file, &reason), OpenRead::NotRegular);
    EXPECT_EQ(reason, "a named pipe (FIFO)");
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(release.readerCame());
    // No copy target is created when the source is refused.
    EXPECT_FALSE(QFileInfo::exists(workDir + "copy.htm"));
}

TEST_F(TextFileTest, APermissionFailureNamesTheFileAndTheFolder) {
    const QString folder = workDir + "locked";
    QDir().mkpath(folder);
    const QString path = folder + "/page.htm";
    writeFile("locked/page.htm", "old");
    // The folder keeps read and search permission but loses write, so the file can be found but
    // not replaced.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    QString error;
    // Starting at true means a false result can only have come from writeTextFile.
    bool written = true;
    {
        // The privileges are dropped only for this block, so the save runs as an ordinary user.
        WithoutFilePrivileges asAUser;
        written = writeTextFile(path, "new", TextFormat{}, &error);
    }
    // Write permission is restored before the checks, so the folder is writable again even when an
    // assertion fails.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    // The message must name the folder, quoted and with a trailing slash, as well as the file.
    EXPECT_TRUE(error.contains("no permission to write in the folder \"" + folder + "/\"")) << error.toStdString();
    EXPECT_EQ(readFile(path), "old");
}

TEST_F(TextFileTest, FailedWriteReportsTheReasonAndKeepsTheOldFile) {
    QString error;
    // Missing parent folders must fail the save with a message naming the file.
    EXPECT_FALSE(writeTextFile(workDir + "no/such/folder/a.htm", "x", TextFormat{}, &error));
    EXPECT_TRUE(error.contains("a.htm"));
    EXPECT_FALSE(error.isEmpty());

    // A folder standing where the file should go.
    QDir().mkpath(workDir + "taken.htm");
    // A directory at the target path is not replaced: the write fails and the directory stays.
    EXPECT_FALSE(writeFileAtomically(workDir + "taken.htm", "x", &error));
    EXPECT_TRUE(QFileInfo(workDir + "taken.htm").isDir());
}

TEST_F(TextFileTest, SaveOntoAFullDiskLeavesTheOldFileWhole) {
    const QString dir = workDir + "tiny";
    QDir().mkpath(dir);
    // The lambda returns an empty string on success and a message otherwise. onFullDisk passes it
    // a size, and the size of the save is taken from it.
    const auto [code, msg] = onFullDisk(dir, [&](qsizetype size) -> std::string {
        const QString path = dir + "/page.htm";
        const QByteArray old = "<html>old page</html>\r\n";
        QString error;
        // The old file is written before the disk is filled, so it surely exists whole.
        if (!writeFileAtomically(path, old, &error)) return "could not write the old file: " + error.toStdString();
        if (!fillDisk(dir)) return "the disk would not fill";

        if (writeTextFile(path, QString(size, u'x'), TextFormat{}, &error)) return "the save reported success";
        if (error.isEmpty() || !error.contains("page.htm")) return "no reason given: " + error.toStdString();
        if (readFile(path) != old) return "the old file was damaged";
        const QStringList left = filesBesideBallast(dir);
        // Apart from the ballast, only the page may remain; a leftover temporary file would show
        // up here.
        if (left != QStringList{"page.htm"}) return "work files left behind: " + left.join(',').toStdString();
        return {};
    });
    // Exit code 77 means the tmpfs could not be set up, so the test is skipped instead of failed.
    if (code == 77) GTEST_SKIP() << "cannot mount a tmpfs here: " << msg;
    EXPECT_EQ(code, 0) << msg;
}

TEST_F(TextFileTest, SaveOntoAReadOnlyVolumeLeavesTheOldFileWhole) {
    const QString dir = workDir + "tiny";
    QDir().mkpath(dir);
    const auto [code, msg] = inTinyTmpfs(dir, [&]() -> std::string {
        const QString path = dir + "/page.htm";
        const QByteArray old = "<html>old page</html>\r\n";
        QString error;
        if (!writeFileAtomically(path, old, &error)) return "could not write the old file: " + error.toStdString();
        // The tmpfs is remounted read-only after the old file is in place, so the save fails on
        // the volume and not on missing files.
        if (mount("tmpfs", QFile::encodeName(dir).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("remount read-only: ") + std::strerror(errno);
        if (writeTextFile(path, "new", TextFormat{}, &error)) return "a save onto a read-only volume reported success";
        if (error.isEmpty()) return "no reason for the read-only failure";
        if (readFile(path) != old) return "the old file was damaged";
        return {};
    });
    if (code == 77) GTEST_SKIP() << "cannot mount a tmpfs here: " << msg;
    EXPECT_EQ(code, 0) << msg;
}

TEST_F(TextFileTest, ACopyKeepsBytesPermissionsAndTimeAndReplacesOnlyWhenAsked) {
    QByteArray bytes;
    // 7 is odd, so i * 7 taken mod 256 meets every byte value (i = 1 gives 7, i = 37 gives 3), and
    // the size is more than one copy chunk.
    for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i) bytes += char(i * 7);  // more than one chunk, every byte value
    const QString from = writeFile("from.bin", bytes);
    QFile::setPermissions(from, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QDateTime stamp = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    {
        QFile f(from);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    const QString to = workDir + "to.bin";
    QString error;
    ASSERT_TRUE(copyFileAtomically(from, to, false, &error)) << error.toStdString();
    EXPECT_EQ(readFile(to), bytes);
    EXPECT_EQ(QFileInfo(to).lastModified(), stamp);
    EXPECT_TRUE(QFileInfo(to).permissions() & QFile::ExeOwner);

    writeFile("other.bin", "other");
    // With replace false, an existing target is refused and keeps its bytes; the call at 314
    // passes true and replaces it.
    EXPECT_FALSE(copyFileAtomically(workDir + "other.bin", to, false, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(to), bytes);
    ASSERT_TRUE(copyFileAtomically(workDir + "other.bin", to, true, &error));
    EXPECT_EQ(readFile(to), "other");
    EXPECT_FALSE(copyFileAtomically(workDir + "missing", workDir + "x", false, &error));
    // Listing hidden files too proves no temporary file was left beside the targets, and the
    // failed copy of "missing" created no "x".
    EXPECT_EQ(QDir(workDir).entryList(QDir::Files | QDir::Hidden), (QStringList{"from.bin", "other.bin", "to.bin"}));
}

// A copy made when files are moved to another disk, killed halfway: the half it had written
// stayed beside the target under a hidden name.
TEST_F(TextFileTest, ACopyKilledHalfwayLeavesNothingBeside) {
    QDir().mkpath(workDir + "to");
    // More than one piece of the copy.
    const QString source = writeFile("source", QByteArray(3 * 1024 * 1024 / 2, 'x'));
    const pid_t child = ::fork();
    if (child == 0) {
        // The child asks to be traced and stops itself, so the parent can set options before the
        // copy makes its first system call; 77 reports that tracing was denied.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(77);
        ::raise(SIGSTOP);
        copyFileAtomically(source, workDir + "to/page.htm", false);
        ::_exit(0);
    }
    // If an assertion returns early, the destructor kills and reaps the child; pid is set to 0
    // once the child has already been reaped.
    struct Reap {
        pid_t pid;
        ~Reap() {
            int status = 0;
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
    } reap{child};
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        reap.pid = 0;
        GTEST_SKIP() << "this machine lets no process be traced";
    }
    ASSERT_TRUE(WIFSTOPPED(status));
    // TRACESYSGOOD makes system-call stops report SIGTRAP | 0x80, so they can be told apart from a
    // real SIGTRAP.
    ASSERT_EQ(::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD), 0);
    // The copy goes a system call at a time up to the one that puts what it wrote on the disk:
    // every piece is written then, and the copy has not taken its name.
    int deliver = 0;
    for (bool atSync = false; !atSync;) {
        // Each PTRACE_SYSCALL runs the child to the next system-call entry or exit. A signal that
        // stopped it at the previous step is passed on here through deliver.
        ASSERT_EQ(::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(intptr_t(deliver))), 0);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the copy ended without making its bytes durable";
        deliver = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            deliver = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info {};
        // The call returns the number of bytes it filled in, so a value above zero means the info
        // is valid.
        ASSERT_GT(::ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info), 0);
        // The loop ends on entry to fsync, before the call runs; the child is killed there, with
        // its bytes written but the copy not yet renamed.
        atSync = info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_fsync;
    }
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    reap.pid = 0;
    ASSERT_TRUE(WIFSIGNALED(status));
    // After the kill the target folder must hold nothing, not even a hidden temporary file.
    EXPECT_TRUE(QDir(workDir + "to").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(TextFileTest, ARewriteOrACopyKeepsPermissionsAndOwnerAndNeverLetsInAnotherGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user takes root";
    const uid_t nobody = 65534;
    // Root saving a user's read-only page: it stays read-only, and the user's.
    const QString page = writeFile("site/page.htm", "old");
    ASSERT_EQ(::chown(QFile::encodeName(page).constData(), nobody, nobody), 0);
    // A read-only file owned by another user; root's rewrite and copy must keep the mode 0444 and
    // the owner and group.
    ASSERT_EQ(::chmod(QFile::encodeName(page).constData(), 0444), 0);
    QString error;
    ASSERT_TRUE(writeTextFile(page, "new", TextFormat{}, &error)) << error.toStdString();
    EXPECT_EQ(readFile(page), "new");
    EXPECT_EQ(fileAccess(page), (FileAccess{0444, nobody, nobody}));
    ASSERT_TRUE(copyFileAtomically(page, workDir + "copy.htm", false, &error)) << error.toStdString();
    EXPECT_EQ(fileAccess(workDir + "copy.htm"), (FileAccess{0444, nobody, nobody}));

    // A writer who may not give the page's group (here: root without the right to give files
    // away): the new file is the writer's group's, and that group gets nothing.
    const QString shared = writeFile("site/shared.htm", "old");
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 0, nobody), 0);
    // 02660 gives the group read and write plus the set-group-ID bit.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02660), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child drops CAP_CHOWN from its effective set, so it may no longer give the file to
        // another group; exit code 2 means it could not, and the test is skipped.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (::syscall(SYS_capget, &header, data) != 0) ::_exit(2);
        data[0].effective &= ~(1u << CAP_CHOWN);
        if (::syscall(SYS_capset, &header, data) != 0) ::_exit(2);
        ::_exit(writeFileAtomically(shared, "new") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot give up a capability here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(shared), "new");
    // The rewritten file is root's and the writer's group's, with no group permissions and no
    // set-group-ID bit, so the group it could not keep gets no access.
    EXPECT_EQ(fileAccess(shared), (FileAccess{0600, 0, unsigned(::getegid())}));
}

}  // namespace
}  // namespace kavrin::test
