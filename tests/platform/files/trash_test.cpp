#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "diskbytes.h"
#include "fixture.h"
#include "platform/files/filenames.h"
#include "platform/system/shell.h"

namespace kavrin::test {
namespace {

class TrashTest : public KavrinTest {
protected:
    QByteArray homeTrash() const { return nativePath(homeDir) + ".local/share/Trash"; }
};

QByteArray realFolder(const QByteArray& folder) {
    char* real = ::realpath(folder.constData(), nullptr);
    const QByteArray out(real ? real : "");
    ::free(real);
    return out;
}

// Reads the trash at `trash` as a restore tool does: for each record, the bytes its Path= names
// and what its file in files/ holds. A record over more lines than its three, or without a
// file, counts as broken.
QMap<QByteArray, QByteArray> restorable(const QByteArray& trash, const QByteArray& top = {}, QStringList* broken = nullptr) {
    QMap<QByteArray, QByteArray> out;
    const auto infos = diskState(trash + "/info");
    const auto files = diskState(trash + "/files");
    for (auto it = infos.cbegin(); it != infos.cend(); ++it) {
        const QList<QByteArray> lines = it.value().mid(5).split('\n');
        const QByteArray trashName = it.key().chopped(10);
        const bool whole = it.key().endsWith(".trashinfo") && lines.size() == 4 && lines[0] == "[Trash Info]" &&
                           lines[1].startsWith("Path=") && lines[2].startsWith("DeletionDate=") && lines[3].isEmpty() &&
                           files.contains(trashName);
        if (!whole) {
            if (broken) *broken << QString::fromLatin1(it.key().toPercentEncoding());
            continue;
        }
        QByteArray path = QByteArray::fromPercentEncoding(lines[1].mid(5));
        if (!path.startsWith('/')) path = top + '/' + path;
        out.insert(path, files.value(trashName));
    }
    return out;
}

// Names of every shape go to the home trash whole and come back under the very same bytes:
// the record is percent-encoded byte for byte (a "%" of the name's own, a line break, bytes
// that are not UTF-8), a name already in the trash takes a numbered one, and nothing else in the
// folder changes.
TEST_F(TrashTest, EveryNameIsRecordedSoThatItRestoresToTheSameBytes) {
    const QByteArray dir = nativePath(workDir) + "site";
    ASSERT_EQ(::mkdir(dir.constData(), 0755), 0);
    const QList<QByteArray> names = {
        "caf%E9.html", "line\nbreak.html", "caf\xe9.html", "caf\xef\xbf\xbd.html", "-rf.html", "a b#c?.html",
        "100%.html", QByteArray(240, 'a') + ".html" /* 245 bytes, the longest the trash keeps */};
    for (const QByteArray& name : names) ASSERT_TRUE(putFile(dir + '/' + name, "<p>" + name + "</p>"));
    ASSERT_EQ(::mkdir((dir + "/sub").constData(), 0755), 0);
    ASSERT_TRUE(putFile(dir + "/sub/caf%E9.html", "<p>the second</p>"));
    ASSERT_EQ(::symlink("caf\xe9.html", (dir + "/link.html").constData()), 0);
    // ".." after a link to a folder is the folder above the link's target.
    ASSERT_EQ(::mkdir((dir + "/sub/deep").constData(), 0755), 0);
    ASSERT_EQ(::symlink("sub/deep", (dir + "/to-deep").constData()), 0);
    ASSERT_TRUE(putFile(dir + "/sub/up.html", "<p>up</p>"));

    const QByteArray real = realFolder(dir);
    QMap<QByteArray, QByteArray> expected;
    for (const QByteArray& name : names + QList<QByteArray>{"sub/caf%E9.html", "link.html", "to-deep/../up.html"}) {
        SCOPED_TRACE(name.toPercentEncoding().toStdString());
        const QByteArray where = name.startsWith("to-deep/") ? QByteArray("sub/up.html") : name;
        auto before = diskState(dir);
        const QByteArray gone = before.take(where);
        QString error;
        ASSERT_TRUE(moveToTrash(pathFromNative(dir + '/' + name), &error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(diskState(dir), before);  // only the named entry went, a link as itself
        expected.insert(real + '/' + where, gone);
    }
    QStringList broken;
    EXPECT_EQ(restorable(homeTrash(), {}, &broken), expected);
    EXPECT_TRUE(broken.isEmpty()) << broken.join(' ').toStdString();
    EXPECT_TRUE(diskState(homeTrash() + "/files").contains("caf%E9 (2).html"));
}

// A name the trash cannot keep (its record's name would pass 255 bytes) is refused at once with
// the reason, and neither the file nor the trash changes; a failure after the record was
// written takes the record away again.
TEST_F(TrashTest, WhatTheTrashCannotTakeIsRefusedAndLeavesNoTrace) {
    const QByteArray dir = nativePath(workDir) + "site";
    ASSERT_EQ(::mkdir(dir.constData(), 0755), 0);
    ASSERT_TRUE(putFile(dir + "/first.html", "x"));
    ASSERT_TRUE(moveToTrash(pathFromNative(dir + "/first.html")));
    for (int size = 246; size <= 255; ++size) {
        for (const QByteArray& name : {QByteArray(size - 5, 'a') + ".html",
                                       QByteArray((size - 5) % 3, 'b') +
                                           QByteArray("\xe6\x96\x87").repeated((size - 5) / 3) + ".html"}) {
            SCOPED_TRACE(size);
            ASSERT_TRUE(putFile(dir + '/' + name, "<p>long</p>"));
            const auto folder = diskState(dir);
            const auto trash = diskState(homeTrash());
            QString error;
            EXPECT_FALSE(moveToTrash(pathFromNative(dir + '/' + name), &error));
            EXPECT_TRUE(error.contains("the trash keeps names of at most 245 bytes")) << error.toStdString();
            EXPECT_EQ(diskState(dir), folder);
            EXPECT_EQ(diskState(homeTrash()), trash);
            ::unlink((dir + '/' + name).constData());
        }
    }

    // The file cannot leave its folder: the record made for it goes too.
    ASSERT_TRUE(putFile(dir + "/kept.html", "<p>kept</p>"));
    const auto trash = diskState(homeTrash());
    {
        WithoutFilePrivileges unprivileged;
        ASSERT_EQ(::chmod(dir.constData(), 0555), 0);
        QString error;
        EXPECT_FALSE(moveToTrash(pathFromNative(dir + "/kept.html"), &error));
        EXPECT_TRUE(error.contains("could not be moved to the trash")) << error.toStdString();
        ::chmod(dir.constData(), 0755);
    }
    EXPECT_EQ(diskState(homeTrash()), trash);
    EXPECT_EQ(diskState(dir).value("kept.html"), "file:<p>kept</p>");
}

// A file on another volume goes to that volume's own trash, by a rename, with its place
// recorded from the volume's top: ".Trash/<uid>" under a shared ".Trash" that has the sticky
// bit, else ".Trash-<uid>"; a shared one without it, or a link put in a trash's place, is not used.
TEST_F(TrashTest, AFileOnAnotherVolumeGoesToThatVolumesTrash) {
    const QString volume = workDir + "volume";
    ASSERT_EQ(::mkdir(nativePath(volume).constData(), 0755), 0);
    const auto [code, message] = inTinyTmpfs(volume, [&]() -> std::string {
        const QByteArray top = nativePath(volume);
        const QByteArray uid = QByteArray::number(quint64(::geteuid()));
        std::string failures;
        auto check = [&](const char* what, bool ok) {
            if (!ok) failures += std::string(what) + "; ";
        };
        ::mkdir((top + "/pages").constData(), 0755);
        const auto homeBefore = diskState(homeTrash());

        // A shared .Trash without the sticky bit is not used.
        ::mkdir((top + "/.Trash").constData(), 0777);
        ::chmod((top + "/.Trash").constData(), 0777);
        putFile(top + "/pages/caf\xe9 one.html", "one");
        QString error;
        check("first trashed", moveToTrash(pathFromNative(top + "/pages/caf\xe9 one.html"), &error));
        check("own trash used", restorable(top + "/.Trash-" + uid, top) ==
                                    QMap<QByteArray, QByteArray>{{top + "/pages/caf\xe9 one.html", "file:one"}});
        check("relative record", diskState(top + "/.Trash-" + uid + "/info").first().contains("Path=pages/caf%E9%20one.html\n"));
        check("shared left alone", diskState(top + "/.Trash").isEmpty());

        // With the sticky bit, each user has a folder in it.
        ::chmod((top + "/.Trash").constData(), 01777);
        putFile(top + "/pages/two.html", "two");
        check("second trashed", moveToTrash(pathFromNative(top + "/pages/two.html"), &error));
        check("shared trash used", restorable(top + "/.Trash/" + uid, top) ==
                                       QMap<QByteArray, QByteArray>{{top + "/pages/two.html", "file:two"}});

        // A link in the place of the user's trash leads nowhere it is followed.
        ::rename((top + "/.Trash").constData(), (top + "/old-shared").constData());
        ::rename((top + "/.Trash-" + uid).constData(), (top + "/elsewhere").constData());
        ::symlink("elsewhere", (top + "/.Trash-" + uid).constData());
        putFile(top + "/pages/three.html", "three");
        check("refused", !moveToTrash(pathFromNative(top + "/pages/three.html"), &error));
        check("reason", error.contains("could not be moved to the trash"));
        check("kept", diskState(top + "/pages").contains("three.html"));
        check("home trash untouched", diskState(homeTrash()) == homeBefore);
        if (!failures.empty()) failures += error.toStdString();
        return failures;
    });
    if (code == 77) GTEST_SKIP() << message;
    EXPECT_EQ(code, 0) << message;
}

}  // namespace
}  // namespace kavrin::test
