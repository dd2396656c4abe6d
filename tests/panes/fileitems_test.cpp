// What the explorer shows for files and volumes, and the file-system layer under it.
#include <QDir>
#include <QFile>
#include <atomic>
#include <thread>

#include "fixture.h"
#include "panes/fileitems.h"
#include "panes/sidepanel.h"
#include "platform/files/filesystem.h"

namespace kavrin::test {
namespace {

// The size is the byte count divided by 1024, rounded down, plus one, so even an empty file shows
// 1KB. For example, 0 gives 0+1, 1023 gives 0+1 and 1024 gives 1+1. The kilobyte count is then
// grouped in threes with commas.
TEST(FileItemTexts, SizeIsWholeKilobytesPlusOneGroupedByThousands) {
    EXPECT_EQ(fileSizeText(0), "1KB");
    EXPECT_EQ(fileSizeText(1023), "1KB");
    EXPECT_EQ(fileSizeText(1024), "2KB");
    EXPECT_EQ(fileSizeText(998 * 1024), "999KB");
    EXPECT_EQ(fileSizeText(999 * 1024), "1,000KB");
    // 1024*1024 bytes are 1024 whole kilobytes, and the one added makes 1,025. The 2 GiB case
    // below is 2,097,152 kilobytes plus one.
    EXPECT_EQ(fileSizeText(1024 * 1024), "1,025KB");
    // Seven digits are grouped as numbers are, not with one separator only.
    EXPECT_EQ(fileSizeText(qint64(2) * 1024 * 1024 * 1024), "2,097,153KB");
}

TEST(FileItemTexts, TypeFollowsTheIconKeyElseTheExtension) {
    EXPECT_EQ(fileTypeText("page.html"), "HTM");
    EXPECT_EQ(fileTypeText("photo.JPG"), "GIF");
    EXPECT_EQ(fileTypeText("letter.rtf"), "DOC");
    EXPECT_EQ(fileTypeText("image.psd"), "PSD");
    EXPECT_EQ(fileTypeText("backup.tar.gz"), "GZ");
    EXPECT_EQ(fileTypeText("README"), "???");
    EXPECT_EQ(fileTypeText("trailing."), "");
}

TEST(FileItemTexts, PatternsMatchWithoutRegardToCase) {
    // The pattern is a list split at semicolons, with blanks around each part ignored. A name
    // matches when the whole name fits one part, with case ignored.
    const FilePattern html("*.html;*.htm; *.shtml");
    EXPECT_TRUE(html.matches("index.HTML"));
    EXPECT_TRUE(html.matches("b.Htm"));
    EXPECT_TRUE(html.matches("c.shtml"));
    // Matching is anchored at both ends: *.html does not fit c.html.bak, and a bare htm has no dot
    // for *.htm to match.
    EXPECT_FALSE(html.matches("c.html.bak"));
    EXPECT_FALSE(html.matches("htm"));
    EXPECT_FALSE(html.matches("notes.txt"));

    // *.* also matches names with no dot at all, and a pattern that is empty or holds only
    // separators and blanks matches every name.
    for (const char* all : {"*.*", "*", "", " ; "}) {
        EXPECT_TRUE(FilePattern(all).matches("README")) << all;
        EXPECT_TRUE(FilePattern(all).matches("x.y.z")) << all;
    }
    // ? stands for exactly one character, so page10.htm, with two characters in its place, is
    // refused.
    const FilePattern single("page?.htm");
    EXPECT_TRUE(single.matches("PAGE1.htm"));
    EXPECT_FALSE(single.matches("page10.htm"));
    // Characters that mean something to a regular expression are plain here.
    EXPECT_TRUE(FilePattern("a+b(1).*").matches("a+b(1).txt"));
    // With + and the brackets taken literally, aab1.txt is refused, although a regular-expression
    // reading of a+b(1) would accept it.
    EXPECT_FALSE(FilePattern("a+b(1).*").matches("aab1.txt"));
}

TEST(FileItemTexts, VolumeNamesAndImagesByKind) {
    // A removable volume is named Removable Disk whatever its label, and the mount point follows
    // in brackets.
    Volume stick{"/media/u/STICK", "/dev/sdb1", "vfat", "STICK", VolumeKind::Removable};
    EXPECT_EQ(volumeNodeText(stick), "Removable Disk (/media/u/STICK)");
    // For a network volume the device supplies both parts. A //server/share device becomes share
    // on 'server', a host:path device becomes path on 'host', and a device of neither form is
    // shown as it stands.
    Volume share{"/mnt/docs", "//srv01/docs", "cifs", "", VolumeKind::Network};
    EXPECT_EQ(volumeNodeText(share), "docs on 'srv01' (/mnt/docs)");
    Volume nfs{"/mnt/home", "nas:/export/home", "nfs4", "", VolumeKind::Network};
    EXPECT_EQ(volumeNodeText(nfs), "/export/home on 'nas' (/mnt/home)");
    Volume odd{"/mnt/odd", "odd", "davfs", "", VolumeKind::Network};
    EXPECT_EQ(volumeNodeText(odd), "odd (/mnt/odd)");
    // An optical volume is shown as CD-ROM until it has a label, which then takes its place.
    Volume disc{"/media/cdrom", "/dev/sr0", "iso9660", "", VolumeKind::Optical};
    EXPECT_EQ(volumeNodeText(disc), "CD-ROM (/media/cdrom)");
    disc.label = "HOLIDAY";
    EXPECT_EQ(volumeNodeText(disc), "HOLIDAY (/media/cdrom)");
    // A fixed volume shows only its label, so with no label the text starts with the bracketed
    // mount point.
    Volume data{"/data", "/dev/sda3", "ext4", "", VolumeKind::Fixed};
    EXPECT_EQ(volumeNodeText(data), "(/data)");
    data.label = "Data";
    EXPECT_EQ(volumeNodeText(data), "Data (/data)");

    // Each of the four kinds maps to its own image key.
    EXPECT_EQ(volumeImageKey(VolumeKind::Removable), "floppy");
    EXPECT_EQ(volumeImageKey(VolumeKind::Network), "netdrive");
    EXPECT_EQ(volumeImageKey(VolumeKind::Optical), "cd");
    EXPECT_EQ(volumeImageKey(VolumeKind::Fixed), "drive");
}

TEST(Volumes, MountTableGivesTheVolumesAUserBrowses) {
    const QByteArray table =
        "overlay / overlay rw,relatime 0 0\n"
        "proc /proc proc rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "/dev/sda1 /boot/efi vfat rw 0 0\n"
        "/dev/loop0 /snap/core/1 squashfs ro 0 0\n"
        "/dev/vda1 /etc/hosts ext4 rw 0 0\n"
        "/dev/sdb1 /media/u/STICK vfat rw 0 0\n"
        "/dev/sr0 /media/u/DISC iso9660 ro 0 0\n"
        "//srv01/docs /mnt/docs cifs rw 0 0\n"
        "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0\n"
        "me@host:/srv /mnt/remote fuse.sshfs rw 0 0\n"
        "/dev/sdc1 /mnt/My\\040Disk ext4 rw 0 0\n"
        "/dev/sdd1 /data ext4 rw 0 0\n"
        "/dev/sde1 /data xfs rw 0 0\n";
    // parseMountTable keeps every line, pseudo file systems included, so all fifteen come back;
    // filtering happens later, in volumesFromMounts.
    const QVector<MountEntry> mounts = parseMountTable(table);
    ASSERT_EQ(mounts.size(), 15);
    // The table writes a space in a mount point as the octal escape \040, and the parser turns it
    // back into a space.
    EXPECT_EQ(mounts[12].mountPoint, "/mnt/My Disk");

    // The second argument says which devices are removable and the third gives a device's label.
    // Here only /dev/sdc1 is removable and only /dev/sda2 has a label.
    const QVector<Volume> volumes = volumesFromMounts(
        mounts, [](const QString& device) { return device == "/dev/sdc1"; },
        [](const QString& device) { return device == "/dev/sda2" ? QString("Home") : QString(); });
    QStringList seen;
    // Each volume is flattened to root=kind:label so that the whole result compares as one list.
    for (const Volume& v : volumes) seen << v.rootPath + "=" + QString::number(int(v.kind)) + ":" + v.label;
    const QString fixed = QString::number(int(VolumeKind::Fixed));
    const QString removable = QString::number(int(VolumeKind::Removable));
    const QString network = QString::number(int(VolumeKind::Network));
    const QString optical = QString::number(int(VolumeKind::Optical));
    // The result drops proc, tmpfs, the EFI partition, the snap squashfs, the ext4 mount on
    // /etc/hosts and the gvfs fuse mount. The overlay root, cifs and sshfs stay, with sshfs
    // counted as Network. The list is ordered by root path with case counting, which puts /mnt/My
    // Disk before /mnt/docs. /data appears once, as the later xfs mount.
    EXPECT_EQ(seen, (QStringList{"/=" + fixed + ":", "/data=" + fixed + ":", "/home=" + fixed + ":Home",
                                 "/media/u/DISC=" + optical + ":", "/media/u/STICK=" + removable + ":",
                                 "/mnt/My Disk=" + removable + ":", "/mnt/docs=" + network + ":",
                                 "/mnt/remote=" + network + ":"}));
    // The last mount over a mount point is the one that shows.
    EXPECT_EQ(volumes[1].fileSystemType, "xfs");

    // Without any table the root is still there.
    const QVector<Volume> bare = volumesFromMounts({}, {}, {});
    // An empty table with no predicates still yields the root as a single volume.
    ASSERT_EQ(bare.size(), 1);
    EXPECT_EQ(bare[0].rootPath, "/");

    // volumeIndexOf picks the volume whose root holds the path on a folder boundary, and the
    // longest such root wins. A path inside STICK gives index 4. /media/u/STICKY only shares a
    // prefix, so it falls to the root at 0. A mount point itself gives its own index, and a
    // relative path gives -1.
    EXPECT_EQ(volumeIndexOf(volumes, "/media/u/STICK/site/a.htm"), 4);
    EXPECT_EQ(volumeIndexOf(volumes, "/media/u/STICKY"), 0);
    EXPECT_EQ(volumeIndexOf(volumes, "/mnt/docs"), 6);
    EXPECT_EQ(volumeIndexOf(volumes, "relative/path"), -1);
}

TEST(Volumes, BindMountsSnapsAndPseudoFileSystemsLeaveTheRootHomeAndEachRealVolumeOnce) {
    // A desktop with snaps, a btrfs root with its home subvolume, a data disk bound into two
    // more places, a stick mounted twice and a share.
    const QByteArray table =
        "/dev/nvme0n1p2 / btrfs rw,subvol=/@ 0 0\n"
        "/dev/nvme0n1p2 /home btrfs rw,subvol=/@home 0 0\n"
        "sysfs /sys sysfs rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "udev /dev devtmpfs rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "tmpfs /run/user/1000 tmpfs rw 0 0\n"
        "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
        "securityfs /sys/kernel/security securityfs rw 0 0\n"
        "/dev/loop0 /snap/core22/1122 squashfs ro 0 0\n"
        "/dev/loop1 /snap/firefox/3836 squashfs ro 0 0\n"
        "/dev/loop2 /snap/gtk-common-themes/1535 squashfs ro 0 0\n"
        "/dev/nvme0n1p1 /boot/efi vfat rw 0 0\n"
        "/dev/sda1 /srv/data ext4 rw 0 0\n"
        "/dev/sda1 /home/u/data ext4 rw 0 0\n"
        "/dev/sda1 /var/www ext4 rw 0 0\n"
        "/dev/sdb1 /mnt/stick vfat rw 0 0\n"
        "/dev/sdb1 /media/u/STICK vfat rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "nsfs /run/snapd/ns/firefox.mnt nsfs rw 0 0\n"
        "portal /run/user/1000/doc fuse.portal rw 0 0\n"
        "server:/export /mnt/nfs nfs4 rw 0 0\n"
        "server:/export /home/u/nfs nfs4 rw 0 0\n";
    // Only /dev/sda1 has a label, and no removable predicate is given.
    const auto labels = [](const QString& device) { return device == "/dev/sda1" ? QString("Data") : QString(); };
    QStringList seen;
    // The fourth argument is the user's home folder. Its trailing slash is dropped, so the home
    // shows as /home/u.
    for (const Volume& v : volumesFromMounts(parseMountTable(table), {}, labels, "/home/u/"))
        seen << v.rootPath + "=" + QString::number(int(v.kind)) + ":" + v.label;
    const QString fixed = QString::number(int(VolumeKind::Fixed));
    const QString removable = QString::number(int(VolumeKind::Removable));
    const QString network = QString::number(int(VolumeKind::Network));
    // Of the 23 lines only five volumes remain. The btrfs /home subvolume gives way to the home
    // folder, listed as Fixed with the label Home. Each device bound in several places (the data
    // disk three times, the stick and the nfs export twice) is listed once. The stick still counts
    // as Removable although no predicate says so.
    EXPECT_EQ(seen, (QStringList{"/=" + fixed + ":", "/home/u=" + fixed + ":Home", "/media/u/STICK=" + removable + ":",
                                 "/mnt/nfs=" + network + ":", "/srv/data=" + fixed + ":Data"}));

    // A home that is a volume of its own is listed once, as the home, of its own kind.
    seen.clear();
    // Here the home is itself an nfs mount. It is listed once, under the home path, as Network
    // with the label Home, and not a second time as a plain mount.
    for (const Volume& v : volumesFromMounts(parseMountTable("/dev/vda / ext4 rw 0 0\n"
                                                             "srv:/home/u /home/u nfs rw 0 0\n"),
                                             {}, {}, "/home/u"))
        seen << v.rootPath + "=" + QString::number(int(v.kind)) + ":" + v.label;
    EXPECT_EQ(seen, (QStringList{"/=" + fixed + ":", "/home/u=" + network + ":Home"}));
}

TEST(PanelLayout, PanesFollowThePanelAndTheSplitter) {
    // In a 200 by 600 panel with the splitter asked at 233, the tree runs from 29 down to the
    // splitter (233-29 = 204). The file list starts 5 below the splitter and runs to 596.
    PanelGeometry g = layoutPanel(200, 600, 233, 1, 22, QSize(70, 26));
    EXPECT_EQ(g.tbsMain, QRect(2, 3, 192, 597));
    EXPECT_EQ(g.picSplitter, QRect(194, 2, 6, 596));
    EXPECT_EQ(g.picHSplitter, QRect(6, 233, 183, 6));
    EXPECT_EQ(g.treMain, QRect(6, 29, 183, 204));
    EXPECT_EQ(g.filList, QRect(5, 238, 185, 358));
    EXPECT_EQ(g.treTags, QRect(6, 29, 183, 566));
    EXPECT_EQ(g.lstProjects, QRect(5, 56, 185, 540));
    EXPECT_EQ(g.txtProjects, QRect(6, 29, 111, 22));
    EXPECT_EQ(g.picProjectTbr.topLeft(), QPoint(121, 27));
    EXPECT_FALSE(g.picProjectTbrVisible);
    // The project toolbar's visibility follows the fourth argument: it is hidden with 1 and shown
    // with 4 in this 600-pixel panel.
    EXPECT_TRUE(layoutPanel(200, 600, 233, 4, 22, QSize(70, 26)).picProjectTbrVisible);

    // The splitter keeps 900 twips (60 pixels) from either end...
    EXPECT_EQ(layoutPanel(200, 600, 10, 1, 22, QSize(70, 26)).picHSplitter.top(), 60);
    // 60 pixels from the bottom of a 600-pixel panel is 540, so a splitter asked at 590 stops
    // there, just as one asked at 10 is raised to 60.
    EXPECT_EQ(layoutPanel(200, 600, 590, 1, 22, QSize(70, 26)).picHSplitter.top(), 540);
    // ...and in a panel too short for both it ends at the upper limit.
    g = layoutPanel(200, 100, 233, 4, 22, QSize(70, 26));
    // With the panel 100 high, the lower bound 60 lies below the upper bound 100-60 = 40. The
    // upper bound is applied last, so the splitter sits at 40 and the tree keeps 40-29 = 11
    // pixels.
    EXPECT_EQ(g.picHSplitter.top(), 40);
    EXPECT_EQ(g.treMain.height(), 11);
    // At 1700 twips or less the project toolbar is hidden and the title spans the pane.
    EXPECT_FALSE(g.picProjectTbrVisible);
    // With the toolbar hidden, the title takes the full pane width of 183 that the tree has,
    // instead of 111 beside the toolbar.
    EXPECT_EQ(g.txtProjects.width(), 183);
    // Nothing comes out with a negative size.
    g = layoutPanel(3, 10, 0, 1, 22, QSize(70, 26));
    // A 3 by 10 panel with the splitter at 0 is smaller than the fixed margins, yet every
    // rectangle must come out with a width and height of at least zero.
    for (const QRect& r : {g.tbsMain, g.treMain, g.filList, g.treTags, g.picHSplitter}) {
        EXPECT_GE(r.width(), 0);
        EXPECT_GE(r.height(), 0);
    }
}

class FileSystemTest : public KavrinTest {
protected:
    // The volume source, folder reader and network wait are process-wide hooks that the network
    // test replaces. Resetting them after every test means no later test inherits a replaced hook
    // or the shortened wait.
    void TearDown() override {
        KavrinTest::TearDown();
        setVolumeSource({});
        setFolderReader({});
        setNetworkWaitMs(3000);
    }
};

// renameNoReplace must fail, leaving both names untouched, whenever the target name is taken by
// anything: a file, a hidden file, an empty folder, or a symbolic link whose target does not
// exist.
TEST_F(FileSystemTest, RenameNeverReplacesAnything) {
    const QString a = writeFile("a.htm", "A");
    writeFile("b.htm", "B");
    writeFile(".hidden", "H");
    QDir().mkpath(workDir + "empty");
    QString error;
    EXPECT_FALSE(renameNoReplace(a, workDir + "b.htm", &error));
    EXPECT_TRUE(error.contains("already exists")) << error.toStdString();
    EXPECT_FALSE(renameNoReplace(a, workDir + ".hidden", &error));
    EXPECT_FALSE(renameNoReplace(a, workDir + "empty", &error));
    // A dangling link counts as taken even though following it finds nothing, and entryExists
    // confirms the link itself was left in place.
    ASSERT_TRUE(QFile::link(workDir + "nowhere", workDir + "dangling"));
    EXPECT_FALSE(renameNoReplace(a, workDir + "dangling", &error));
    EXPECT_TRUE(entryExists(workDir + "dangling"));
    // A source that does not exist also fails, and it still fills in the error text.
    EXPECT_FALSE(renameNoReplace(workDir + "missing", workDir + "c.htm", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(a), "A");
    EXPECT_EQ(readFile(workDir + "b.htm"), "B");
    EXPECT_EQ(readFile(workDir + ".hidden"), "H");

    // A.htm is not an existing entry here, so a rename that changes only the case succeeds and
    // a.htm is gone afterwards.
    EXPECT_TRUE(renameNoReplace(a, workDir + "A.htm", &error)) << error.toStdString();
    EXPECT_EQ(readFile(workDir + "A.htm"), "A");
    EXPECT_FALSE(QFile::exists(a));
    QDir().mkpath(workDir + "full/inner");
    // POSIX rename replaces an empty target folder, so this checks that a non-empty folder is not
    // moved over an empty one. A free name, by contrast, moves the folder with its contents.
    EXPECT_FALSE(renameNoReplace(workDir + "full", workDir + "empty", &error));
    EXPECT_TRUE(renameNoReplace(workDir + "full", workDir + "moved", &error));
    EXPECT_TRUE(QDir(workDir + "moved/inner").exists());
}

TEST_F(FileSystemTest, FolderReadingLeavesHiddenEntriesOutAndSortsWithoutCase) {
    QDir().mkpath(workDir + "top/beta/deeper");
    QDir().mkpath(workDir + "top/Alpha");
    QDir().mkpath(workDir + "top/.git/objects");
    QDir().mkpath(workDir + "top/gamma/.only-hidden");
    writeFile("top/zeta.htm", "12345");
    writeFile("top/Delta.txt", "");
    writeFile("top/.profile", "x");
    // link-to-beta is listed as a folder and peeked through like beta, while the broken link
    // appears in neither listing.
    ASSERT_TRUE(QFile::link(workDir + "top/beta", workDir + "top/link-to-beta"));
    ASSERT_TRUE(QFile::link(workDir + "top/none", workDir + "top/broken"));

    // SubFoldersPeek lists folders only. It leaves out names starting with a dot and sorts without
    // case, so Alpha comes before beta. A + marks a folder with at least one visible subfolder, so
    // gamma, which holds only a hidden one, has none.
    FolderListing folders = readFolder(workDir + "top", ListWhat::SubFoldersPeek);
    ASSERT_EQ(folders.status, ListStatus::Ok);
    QStringList names;
    for (const FolderEntry& e : folders.entries) names << e.name + (e.hasSubFolders ? "+" : "");
    EXPECT_EQ(names, (QStringList{"Alpha", "beta+", "gamma", "link-to-beta+"}));

    // Files mode lists files only, hidden ones left out, again sorted without case, so Delta.txt
    // comes before zeta.htm. Each entry carries its byte size and a valid modification time.
    FolderListing list = readFolder(workDir + "top", ListWhat::Files);
    ASSERT_EQ(list.status, ListStatus::Ok);
    ASSERT_EQ(list.entries.size(), 2);
    EXPECT_EQ(list.entries[0].name, "Delta.txt");
    EXPECT_EQ(list.entries[1].name, "zeta.htm");
    EXPECT_EQ(list.entries[1].size, 5);
    EXPECT_TRUE(list.entries[1].modified.isValid());

    // A probe reports Failed both for a path that does not exist and for a path that is a file.
    EXPECT_EQ(readFolder(workDir + "missing", ListWhat::Probe).status, ListStatus::Failed);
    EXPECT_EQ(readFolder(workDir + "top/zeta.htm", ListWhat::Probe).status, ListStatus::Failed);
}

TEST_F(FileSystemTest, ANetworkVolumeIsWaitedForOnlyAFewSeconds) {
    QDir().mkpath(workDir + "net/share");
    QDir().mkpath(workDir + "local/sub");
    // The replaced volume source makes workDir/net the only network volume, so the bounded listing
    // applies only to paths below it.
    setVolumeSource([this] {
        return QVector<Volume>{{workDir + "local", "/dev/sda1", "ext4", "", VolumeKind::Fixed},
                               {workDir + "net", "//srv/share", "cifs", "", VolumeKind::Network}};
    });
    // The flag and counters are shared pointers captured by value, because a hung read may still
    // be running on another thread after the test body returns.
    auto hang = std::make_shared<std::atomic<bool>>(false);
    auto networkReads = std::make_shared<std::atomic<int>>(0);
    auto stillOut = std::make_shared<std::atomic<int>>(0);
    const QString net = workDir + "net";
    // The replacement reader counts each read under net and keeps stillOut raised while it waits.
    // It sleeps in 10 ms steps while hang is set, for at most 6000 steps.
    setFolderReader([hang, networkReads, stillOut, net](const QString& path, ListWhat what) {
        if (path.startsWith(net)) {
            ++*networkReads;
            // A server that went away: the read comes back once the test lets it (or after a
            // minute, so that a failing test ends).
            ++*stillOut;
            for (int i = 0; i < 6000 && hang->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            --*stillOut;
        }
        return readFolder(path, what);
    });
    // Network reads are given up on after 300 ms.
    setNetworkWaitMs(300);

    EXPECT_TRUE(isOnNetworkVolume(workDir + "net/share"));
    EXPECT_FALSE(isOnNetworkVolume(workDir + "local/sub"));
    // While the server answers, the listing completes normally with the single share folder.
    FolderListing answered = listFolder(workDir + "net", ListWhat::SubFolders);
    ASSERT_EQ(answered.status, ListStatus::Ok);
    ASSERT_EQ(answered.entries.size(), 1);
    EXPECT_TRUE(folderExistsBounded(workDir + "net/share"));

    hang->store(true);
    // Given up on while the read is still out, however long the machine takes for the wait.
    FolderListing late = listFolder(workDir + "net", ListWhat::SubFolders);
    // stillOut being 1 shows the reader is still blocked, so the NotReady came from the wait
    // running out, not from the read.
    EXPECT_EQ(late.status, ListStatus::NotReady);
    EXPECT_EQ(stillOut->load(), 1);
    // The volume is not asked again while its first answer is still out.
    const int before = networkReads->load();
    // The unchanged read count shows that neither the probe nor folderExistsBounded started a new
    // read on the busy volume.
    EXPECT_EQ(listFolder(workDir + "net/share", ListWhat::Probe).status, ListStatus::NotReady);
    EXPECT_FALSE(folderExistsBounded(workDir + "net/share"));
    EXPECT_EQ(stillOut->load(), 1);
    EXPECT_EQ(networkReads->load(), before);
    // Local folders never wait on it.
    EXPECT_EQ(listFolder(workDir + "local", ListWhat::SubFolders).entries.size(), 1);
    // Releasing the flag lets the outstanding read finish. The loop below then probes every 20 ms,
    // up to 1500 times, until the volume answers Ok again.
    hang->store(false);
    // Once the late answer is in, the volume is asked again.
    for (int i = 0; i < 1500 && listFolder(workDir + "net", ListWhat::Probe).status != ListStatus::Ok; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(listFolder(workDir + "net", ListWhat::Probe).status, ListStatus::Ok);
}

}  // namespace
}  // namespace kavrin::test
