#include <sys/stat.h>
#include <unistd.h>

#include "diskbytes.h"
#include "fixture.h"
#include "platform/files/filenames.h"
#include "platform/files/filewrites.h"
#include "platform/files/ownfiles.h"
#include "platform/files/textfile.h"

namespace kavrin::test {
namespace {

using SaveThroughTest = KavrinTest;

const QByteArray kLatin = "caf\xe9.html";
const QByteArray kTwin = "caf\xef\xbf\xbd.html";  // how the latin name looks as text

// A save through a link writes the file the system reaches through it, the link stays a link,
// and no other byte in the folder changes: not the look-alike beside it, nor a new file.
TEST_F(SaveThroughTest, ASaveThroughALinkWritesOnlyTheFileItLeadsTo) {
    const QByteArray dir = nativePath(workDir) + "site";
    ASSERT_EQ(::mkdir(dir.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((dir + "/sub").constData(), 0755), 0);
    ASSERT_TRUE(putFile(dir + '/' + kLatin, "<p>latin</p>"));
    ASSERT_TRUE(putFile(dir + '/' + kTwin, "<p>twin</p>"));
    ASSERT_EQ(::chmod((dir + '/' + kLatin).constData(), 0640), 0);
    ASSERT_EQ(::symlink(kLatin.constData(), (dir + "/link-to-latin.html").constData()), 0);
    // A chain, and a relative link from another folder.
    ASSERT_EQ(::symlink("../link-to-latin.html", (dir + "/sub/chain.html").constData()), 0);

    for (const bool withTwin : {true, false}) {
        SCOPED_TRACE(withTwin ? "with the look-alike" : "alone");
        if (!withTwin) ASSERT_EQ(::unlink((dir + '/' + kTwin).constData()), 0);
        int round = 0;
        for (const QByteArray link : {QByteArray("/link-to-latin.html"), QByteArray("/sub/chain.html")}) {
            auto expected = diskState(dir);
            const QByteArray page = "<p>saved " + QByteArray::number(++round) + "</p>";
            expected[kLatin] = "file:" + page;
            QString error;
            FileStamp stamp;
            QStringList told;
            const auto listening = QObject::connect(&FileWrites::instance(), &FileWrites::written,
                                                    [&](const QString& path) { told << path; });
            ASSERT_TRUE(writeFileAtomically(pathFromNative(dir + link), page, &error, &stamp)) << error.toStdString();
            QObject::disconnect(listening);
            EXPECT_EQ(diskState(dir), expected);
            // What shows files hears of the file that changed under its own name too.
            EXPECT_TRUE(told.contains(pathFromNative(dir + '/' + kLatin))) << told.join(' ').toStdString();
            struct stat st {};
            ASSERT_EQ(::stat((dir + '/' + kLatin).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
            EXPECT_EQ(stamp.inode, quint64(st.st_ino));
        }
    }

    // A file made read-only, reached through the link, is not replaced by one that may be written.
    {
        WithoutFilePrivileges unprivileged;
        ASSERT_EQ(::chmod((dir + '/' + kLatin).constData(), 0444), 0);
        const auto before = diskState(dir);
        QString error;
        EXPECT_FALSE(writeFileAtomically(pathFromNative(dir + "/link-to-latin.html"), "x", &error));
        EXPECT_TRUE(error.contains("is read-only")) << error.toStdString();
        EXPECT_EQ(diskState(dir), before);
    }

    // ".." after a link is the folder above the link's target, as for every other program.
    ASSERT_EQ(::mkdir((dir + "/real").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((dir + "/real/deep").constData(), 0755), 0);
    ASSERT_EQ(::symlink("real/deep", (dir + "/lnk").constData()), 0);
    {
        auto expected = diskState(dir);
        expected["real/up.html"] = "file:<p>up</p>";
        QString error;
        ASSERT_TRUE(writeFileAtomically(pathFromNative(dir + "/lnk/../up.html"), "<p>up</p>", &error))
            << error.toStdString();
        EXPECT_EQ(diskState(dir), expected);
    }

    // Links that go round are refused in words, and nothing is made.
    ASSERT_EQ(::symlink("round-b.html", (dir + "/round-a.html").constData()), 0);
    ASSERT_EQ(::symlink("round-a.html", (dir + "/round-b.html").constData()), 0);
    const auto before = diskState(dir);
    QString error;
    EXPECT_FALSE(writeFileAtomically(pathFromNative(dir + "/round-a.html"), "x", &error));
    EXPECT_TRUE(error.contains("leads round in a circle")) << error.toStdString();
    EXPECT_EQ(diskState(dir), before);
}

// Names up to the system's limit of 255 bytes are saved in place, over a file that is there and
// as a new one, whether or not the file system can make files without a name; a longer one is
// refused in plain words.
TEST_F(SaveThroughTest, NamesUpToTheLimitAreSavedAndLongerOnesRefusedInWords) {
    const QByteArray dir = nativePath(workDir) + "long";
    ASSERT_EQ(::mkdir(dir.constData(), 0755), 0);
    for (const bool unnamed : {true, false}) {
        WorkFile::unnamedAllowed = unnamed;
        for (int size = 240; size <= 255; ++size) {
            SCOPED_TRACE(size);
            // Letters, and three-byte characters, which the limit may cut between.
            for (const QByteArray& name : {QByteArray(size - 5, 'a') + ".html",
                                           QByteArray((size - 5) % 3, 'b') +
                                               QByteArray("\xe6\x96\x87").repeated((size - 5) / 3) + ".html"}) {
                const QByteArray path = dir + '/' + name;
                ::unlink(path.constData());
                QString error;
                ASSERT_TRUE(writeFileAtomically(pathFromNative(path), "<p>new</p>", &error)) << error.toStdString();
                ASSERT_TRUE(writeFileAtomically(pathFromNative(path), "<p>again</p>", &error)) << error.toStdString();
                const auto state = diskState(dir);
                EXPECT_EQ(state.value(name), "file:<p>again</p>");
                EXPECT_EQ(state.size(), 1) << state.firstKey().constData();
                ::unlink(path.constData());
            }
        }
    }
    WorkFile::unnamedAllowed = true;
    QString error;
    EXPECT_FALSE(writeFileAtomically(pathFromNative(dir + '/' + QByteArray(251, 'c') + ".html"), "x", &error));
    EXPECT_TRUE(error.contains("longer than the file system allows")) << error.toStdString();
    EXPECT_TRUE(diskState(dir).isEmpty());
}

}  // namespace
}  // namespace kavrin::test
