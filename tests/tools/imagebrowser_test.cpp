// The image browser and its viewer: the grid and zoom arithmetic, reading pictures small and
// safely, and the window on folders of real pictures.
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QSet>
#include <QTest>
#include <QTreeView>

#include "documents/documentwindow.h"
#include "documents/globals.h"
#include "fixture.h"
#include "mainwindow/mdiMain.h"
#include "panes/sidepanel.h"
#include "platform/files/filenames.h"
#include "platform/files/filesystem.h"
#include "panes/tagdialogcalls.h"
#include "qstringprint.h"
#include "tools/frmImgBrowser.h"
#include "tools/thumbgrid.h"
#include "tools/thumbnailloader.h"

namespace kavrin::test {
namespace {

// A thumbnail slot steps 1035 twips from the next: index 9 scrolled by 4 leaves 5, which is row 1,
// column 1 of four, so (1035, 1035). Unscrolled, index 6 is row 1, column 2, so (2070, 1035). The
// first column needs a width of 1260 twips, so 1259 gives none.
TEST(ThumbGridTest, ColumnsRowsAndTheScrollRange) {
    ThumbGrid g = thumbGrid(4400, 2100, 10);
    EXPECT_EQ(g.columns, 4);
    EXPECT_EQ(g.rows, 2);
    // With 11 pictures the same sum is 11 / 4 - 2 = 0.75, which goes up to 1, as the next line
    // checks.
    EXPECT_EQ(g.scrollMax, 0);  // 10 / 4 - 2 = 0.5 goes to the even 0
    EXPECT_EQ(thumbGrid(4400, 2100, 11).scrollMax, 1);
    EXPECT_EQ(thumbGrid(1259, 2100, 10).columns, 0);
    EXPECT_EQ(thumbGrid(1260, 2100, 10).columns, 1);
    // Scrolled by one row of four: thumbnail 4 stands top left, 9 in the second row.
    EXPECT_EQ(thumbPosition(4, 4, 4), QPoint(0, 0));
    EXPECT_EQ(thumbPosition(9, 4, 4), QPoint(1035, 1035));
    EXPECT_EQ(thumbPosition(6, 4), QPoint(2070, 1035));
}

TEST(ThumbGridTest, ZoomStaysWithinTheLimitsAndTheBarsFollow) {
    // 100 x 80 pixels zoom up to 15; 1600 x 1200 not at all; 2200 wide only shows at 1.
    int z = 1;
    // Twenty steps start from 1 and end at 15, so zoomIn stops at the cap and never passes it.
    for (int i = 0; i < 20; ++i) z = zoomIn(z, 1500, 1200);
    EXPECT_EQ(z, 15);
    EXPECT_EQ(zoomIn(1, 24000, 18000), 1);
    // 33000 twips already exceeds the limit at zoom 1, yet the result stays 1: fitZoom never goes
    // below one. For 3000 twips, 10 x 3000 = 30000 fits below 32767 but 11 x 3000 = 33000 does
    // not, so 15 comes down to 10.
    EXPECT_EQ(fitZoom(3, 33000, 100), 1);
    EXPECT_EQ(fitZoom(15, 3000, 2000), 10);
    EXPECT_EQ(zoomOut(1), 1);
    EXPECT_EQ(zoomOut(4), 3);

    // Wider than the view but not taller: one bar over the full width, no corner block.
    ViewerBars b = viewerBars(6000, 4000, 2, 4500, 1500);
    EXPECT_TRUE(b.horizontal);
    EXPECT_FALSE(b.vertical);
    EXPECT_EQ(b.hRect, QRect(0, 3775, 6000, 225));
    EXPECT_EQ(b.block, QPoint(6000, 4000));
    EXPECT_EQ(b.hMax, 3000);
    EXPECT_EQ(b.hLarge, 300);
    EXPECT_EQ(b.hSmall, 30);
    // At 9000 x 9000 both bars show. Each bar gives up 225 twips of the other direction, so the
    // corner block sits at (5775, 3775) and the vertical range is measured against a height of
    // 3775.
    b = viewerBars(6000, 4000, 1, 9000, 9000);
    EXPECT_EQ(b.vRect, QRect(5775, 0, 225, 3775));
    EXPECT_EQ(b.block, QPoint(5775, 3775));
    EXPECT_EQ(b.vMax, 9000 - 3775);

    EXPECT_EQ(imageSizeText(1023), "Size: 1023bytes");
    // 2047 / 1024 is just under 2 but shows as 1KB, so the kilobyte count is truncated, not
    // rounded.
    EXPECT_EQ(imageSizeText(2047), "Size: 1KB");
}

// A small GIF that claims a 65535 x 65535 screen: its decoder cannot scale, so it is never decoded.
QByteArray hugeGif() {
    QByteArray gif("GIF89a\xFF\xFF\xFF\xFF\x80\x00\x00", 13);
    gif += QByteArray(6, '\0');                                    // two palette entries
    gif += QByteArray("\x2C\0\0\0\0\xFF\xFF\xFF\xFF\0\x02\x02\x44\x01\0\x3B", 16);
    return gif;
}

// Encodes a solid-colour image of the given size into memory in the given format, so tests can
// write real picture files of a known size.
QByteArray picture(int width, int height, const char* format, QColor color = Qt::darkCyan) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class ImageBrowserTest : public KavrinTest {
protected:
    // Each test gets a fresh, visible main window, because the browser is opened from its Tools
    // menu and reads its file explorer and folder tree.
    void SetUp() override {
        KavrinTest::SetUp();
        mainWindow = new mdiMain();
        mainWindow->show();
    }

    // Spins the event loop in 20 ms slices for up to 60 seconds. It waits until thumbnails stop
    // loading and, once a picture is selected (currentImage is 1-based, so above 0), until it is
    // read at full size. It returns false only if loading is still running at the timeout.
    static bool waitUntilLoaded(frmImgBrowser& b) {
        QElapsedTimer clock;
        clock.start();
        while ((b.loading() || (b.currentImage > 0 && !b.viewedAtFullSize())) && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return !b.loading();
    }

    // Opens the browser from the Tools menu on the folder the file explorer shows.
    void browse(const QString& folder, const std::function<void(frmImgBrowser&)>& drive) {
        // Both the file explorer and the folder tree are set, so the browser finds the folder
        // whichever one it reads.
        mainWindow->files->setPath(folder);
        mainWindow->setTreePath(folder);
        // The handler is registered before the menu is triggered. It then runs once the browser
        // has opened as a modal form and has finished loading.
        expectModal("frmImgBrowser", [drive](Form& form) {
            auto& b = static_cast<frmImgBrowser&>(form);
            EXPECT_TRUE(b.isVisible());
            EXPECT_EQ(b.caption(), "Image Browser");
            ASSERT_TRUE(waitUntilLoaded(b));
            drive(b);
        });
        mainWindow->mnuToolsImageBrowser->trigger();
    }
};

TEST(PictureReadTest, PicturesAreReadSmallAndBadOnesGiveNothing) {
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    QSize natural;
    // Read into a 65 x 65 box, a 2000 x 1500 picture keeps its ratio: width 65, height 1500 x 65 /
    // 2000 = 48.75, hence the tolerance of one around 49.
    const QImage small = readPicture(write("big.jpg", picture(2000, 1500, "JPG")), QSize(65, 65), &natural);
    EXPECT_EQ(natural, QSize(2000, 1500));
    EXPECT_EQ(small.width(), 65);
    EXPECT_NEAR(small.height(), 49, 1);
    // An empty size asks for the picture at its own size.
    EXPECT_EQ(readPicture(write("big2.jpg", picture(300, 200, "JPG")), QSize()).size(), QSize(300, 200));
    EXPECT_TRUE(readPicture(write("empty.gif", ""), QSize(65, 65)).isNull());
    EXPECT_TRUE(readPicture(write("noise.jpg", "not a picture at all"), QSize(65, 65)).isNull());
    // The natural size is still reported for a picture that is refused, so callers can show its
    // dimensions.
    EXPECT_TRUE(readPicture(write("huge.gif", hugeGif()), QSize(65, 65), &natural).isNull());
    EXPECT_EQ(natural, QSize(65535, 65535));
}

TEST_F(ImageBrowserTest, AFolderLoadsGifsThenJpegsAndBadPicturesStayEmpty) {
    writeFile("pics/b.gif", picture(100, 80, "GIF"));
    writeFile("pics/a.gif", hugeGif());
    writeFile("pics/C.JPG", picture(640, 480, "JPG", Qt::red));
    writeFile("pics/d.jpeg", picture(30, 40, "JPG"));
    writeFile("pics/broken.jpg", picture(640, 480, "JPG").left(300) + QByteArray(50, '\x13'));
    writeFile("pics/empty.jpg", "");
    writeFile("pics/notes.txt", "not a picture");
    writeFile("pics/.hidden.gif", picture(10, 10, "GIF"));
    const QString folder = workDir + "pics";

    browse(folder, [&](frmImgBrowser& b) {
        // The expected order is GIFs first, then .jpg names compared without case, then .jpeg. The
        // text file and the dot-file are left out.
        EXPECT_EQ(b.imagePaths, (QStringList{folder + "/a.gif", folder + "/b.gif", folder + "/broken.jpg",
                                             folder + "/C.JPG", folder + "/empty.jpg", folder + "/d.jpeg"}));
        EXPECT_EQ(b.imageCount, 6);
        // The thumbnail slots are 0-based, while currentImage and the "Image n of m" text are
        // 1-based: clicking slot 3 makes the current image 4.
        for (int k = 0; k < 6; ++k) EXPECT_TRUE(b.imgThumb[k]->holding()) << k;
        EXPECT_FALSE(b.imgThumb[6]->holding());
        // Pictures that cannot be read keep an empty thumbnail; the others are thumbnail size.
        EXPECT_TRUE(b.imgThumb[0]->picture().isNull());
        EXPECT_TRUE(b.imgThumb[4]->picture().isNull());
        EXPECT_LE(b.imgThumb[3]->picture().width(), b.imgThumb[3]->width());
        EXPECT_EQ(b.panel(5)->text(), "Image 1 of 6");
        EXPECT_EQ(b.panel(1)->text(), "a.gif");

        // A click shows the picture, read at its own size for viewing.
        b.imgThumb[3]->Click(3);
        ASSERT_TRUE(waitUntilLoaded(b));
        EXPECT_EQ(b.currentImage, 4);
        EXPECT_EQ(b.viewedPicture().size(), QSize(640, 480));
        EXPECT_EQ(b.panel(2)->text(), "Width: 640");
        EXPECT_EQ(b.panel(3)->text(), "Height: 480");
        EXPECT_EQ(b.panel(5)->text(), "Image 4 of 6");
        EXPECT_TRUE(b.panel(4)->text().endsWith("KB") || b.panel(4)->text().endsWith("bytes"));
        // 640 pixels are 9600 twips: three times that still fits below 32767.
        QTest::mouseClick(b.picMain, Qt::LeftButton);
        EXPECT_EQ(b.viewerZoom, 2);
        EXPECT_TRUE(b.HScroll->isVisible() || b.VScroll->isVisible());
        QTest::mouseClick(b.picMain, Qt::LeftButton);
        QTest::mouseClick(b.picMain, Qt::LeftButton);
        EXPECT_EQ(b.viewerZoom, 3);
        QTest::mouseClick(b.picMain, Qt::RightButton);
        EXPECT_EQ(b.panel(6)->text(), "Zoom x2");

        // The arrows step round the pictures.
        b.picThumbWin->setFocus();
        // From image 4 of 6, three steps right wrap round past 6 to 1, and one step left wraps
        // back to 6.
        QTest::keyClick(&b, Qt::Key_Right);
        QTest::keyClick(&b, Qt::Key_Right);
        QTest::keyClick(&b, Qt::Key_Right);
        EXPECT_EQ(b.currentImage, 1);
        QTest::keyClick(&b, Qt::Key_Left);
        EXPECT_EQ(b.currentImage, 6);

        // A double-click hands the picture to the image dialog.
        expectModal("frmImage", [](Form& dialog) { dialog.unload(); });
        tagDialogRequests().clear();
        b.imgThumb[1]->DblClick(1);
        EXPECT_EQ(tagDialogRequests(), QStringList{"frmImage: " + folder + "/b.gif"});

        // Another folder: without pictures.
        b.setDirPath(workDir);
        EXPECT_EQ(b.imageCount, 0);
        EXPECT_EQ(b.panel(5)->text(), "0 Images");
        EXPECT_EQ(b.currentImage, -1);
        EXPECT_FALSE(b.imgThumb[0]->holding());
        b.imgThumb[0]->Click(0);
        EXPECT_EQ(b.currentImage, -1);
        b.unload();
    });
}

// Whatever page is open, the browser starts where the folder tree stands.
// Pictures are listed by their names' bytes: Qt's own listing read "\xef\xbb\xbfa.gif" as a
// second "a.gif", and "caf\xe9.gif" as a name that leads to no file.
TEST_F(ImageBrowserTest, EachPictureIsListedUnderItsOwnName) {
    writeFile("pics/a.jpg", picture(10, 10, "JPG"));
    writeFile(pathFromNative("pics/\xef\xbb\xbf" "a.jpg"), picture(20, 20, "JPG"));
    writeFile(pathFromNative("pics/caf\xe9.jpg"), picture(30, 30, "JPG"));
    const QString folder = workDir + "pics";
    browse(folder, [&](frmImgBrowser& b) {
        // Sorted by raw name bytes, the expected order is a.jpg, then the Latin-1 name, then the
        // one with the three leading bytes. The sides 10, 30 and 20 below follow that order and
        // prove each entry opens its own file.
        EXPECT_EQ(b.imagePaths, (QStringList{folder + "/a.jpg", folder + pathFromNative("/caf\xe9.jpg"),
                                             folder + pathFromNative("/\xef\xbb\xbf" "a.jpg")}));
        const int sides[] = {10, 30, 20};
        for (int k = 0; k < 3; ++k) {
            b.imgThumb[k]->Click(k);
            ASSERT_TRUE(waitUntilLoaded(b));
            EXPECT_EQ(b.panel(2)->text(), "Width: " + QString::number(sides[k])) << k;
        }
        b.unload();
    });
    ::unlink(nativePath(folder + pathFromNative("/\xef\xbb\xbf" "a.jpg")).constData());
    ::unlink(nativePath(folder + pathFromNative("/caf\xe9.jpg")).constData());
}

// A picture whose name is not UTF-8 is listed, shown and measured as the file it is, and its
// look-alike (the name as Qt would show it) as the other one.
TEST_F(ImageBrowserTest, APictureNamedInBytesThatAreNotUtf8IsShownAsItself) {
    const QString latin = writeFile(pathFromNative("pics/caf\xe9.jpg"), picture(100, 80, "JPG"));
    // The two files differ only in the bytes of their names, so their sizes, 100 x 80 against 30 x
    // 40, tell which file was really opened.
    const QString twin = writeFile(QString::fromUtf8("pics/caf\xef\xbf\xbd.jpg"), picture(30, 40, "JPG"));
    browse(workDir + "pics", [&](frmImgBrowser& b) {
        ASSERT_EQ(b.imageCount, 2);
        // The listing order of the two names is not pinned down, so the paths are compared as a
        // set, and each click is checked against the path in its own slot.
        EXPECT_EQ(QSet<QString>(b.imagePaths.begin(), b.imagePaths.end()), (QSet<QString>{latin, twin}));
        for (int k = 1; k <= 2; ++k) {
            b.imgThumb[k - 1]->Click(k - 1);
            ASSERT_TRUE(waitUntilLoaded(b));
            const bool isLatin = b.imagePaths[k - 1] == latin;
            EXPECT_EQ(b.viewedPicture().size(), isLatin ? QSize(100, 80) : QSize(30, 40)) << k;
        }
        b.unload();
    });
}

TEST_F(ImageBrowserTest, ItOpensOnTheFolderSelectedInTheFolderTree) {
    writeFile("tree/a.gif", picture(20, 20, "GIF"));
    writeFile("site/b.gif", picture(20, 20, "GIF"));
    // A page from another folder is open and active, yet the browser must list the tree's folder,
    // not the page's.
    mainWindow->openFile(writeFile("site/page.htm", "<img src=b.gif>"));
    ASSERT_NE(activeDocument(), nullptr);
    mainWindow->setTreePath(workDir + "tree");
    ASSERT_EQ(mainWindow->selectedTreeFolder(), workDir + "tree");
    expectModal("frmImgBrowser", [&](Form& form) {
        auto& b = static_cast<frmImgBrowser&>(form);
        ASSERT_TRUE(waitUntilLoaded(b));
        EXPECT_EQ(b.imagePaths, QStringList{workDir + "tree/a.gif"});
        b.unload();
    });
    mainWindow->mnuToolsImageBrowser->trigger();
}

// The folder list always shows the folder open, a volume's own folder too.
TEST_F(ImageBrowserTest, TheFolderListShowsTheFolderOpen) {
    const QString disk = workDir + "disk";
    QDir().mkpath(disk);
    // Two volumes are reported: the root, and the test folder as a labelled removable disk, so the
    // folder opened is itself a volume's top folder.
    setVolumeSource([disk] { return QVector<Volume>{{"/", "/dev/sda1", "ext4", "", VolumeKind::Fixed},
                                                    {disk, "/dev/sdb1", "ext4", "Pictures", VolumeKind::Removable}}; });
    // Flattens the folder list into text. It takes only visible rows, goes down only into expanded
    // rows with two more spaces of indent per level, and marks the current row with " *".
    auto shown = [](frmImgBrowser& b) {
        QStringList rows;
        QTreeView* list = b.dirList;
        std::function<void(const QModelIndex&, const QString&)> walk = [&](const QModelIndex& parent,
                                                                            const QString& indent) {
            for (int row = 0; row < list->model()->rowCount(parent); ++row) {
                if (list->isRowHidden(row, parent)) continue;
                const QModelIndex index = list->model()->index(row, 0, parent);
                rows << indent + index.data().toString() + (index == list->currentIndex() ? " *" : "");
                if (list->isExpanded(index)) walk(index, indent + "  ");
            }
        };
        walk(list->rootIndex(), "");
        return rows;
    };
    // Polls a condition in 20 ms event-loop slices for up to 60 seconds and returns its final
    // value. The folder list fills in asynchronously, so a single check could run too early.
    auto waitFor = [](const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return done();
    };

    browse(disk, [&](frmImgBrowser& b) {
        EXPECT_TRUE(waitFor([&] { return shown(b) == QStringList{"disk *"}; })) << shown(b).join(" | ").toStdString();
        b.unload();
    });

    writeFile("disk/pics/a.gif", picture(20, 20, "GIF"));
    // A folder holding only a dot-file is still listed. The sibling folder "beside" must not
    // appear, because the list starts at the open folder.
    writeFile("disk/other/.keep", "");
    QDir().mkpath(workDir + "beside");
    browse(disk, [&](frmImgBrowser& b) {
        EXPECT_TRUE(waitFor([&] { return shown(b) == QStringList{"disk *", "  other", "  pics"}; }))
            << shown(b).join(" | ").toStdString();
        // A click on a folder opens it.
        const QModelIndex pics = b.dirList->indexBelow(b.dirList->indexBelow(b.dirList->currentIndex()));
        QTest::mouseClick(b.dirList->viewport(), Qt::LeftButton, {}, b.dirList->visualRect(pics).center());
        ASSERT_TRUE(waitUntilLoaded(b));
        EXPECT_EQ(b.imagePaths, QStringList{disk + "/pics/a.gif"});
        b.unload();
    });
    // Clears the volume override, so later tests see the real volumes.
    setVolumeSource({});
}

TEST_F(ImageBrowserTest, AtMostThreeHundredPicturesAndTheGridScrollsByRows) {
    const QByteArray dot = picture(8, 8, "GIF");
    // Names are zero-padded to three digits, so they sort numerically: 301 files, 000 to 300. Only
    // the first 300 are kept, ending at 299.
    for (int i = 0; i < 301; ++i) writeFile(QString("many/%1.gif").arg(i, 3, 10, QChar('0')), dot);
    browse(workDir + "many", [](frmImgBrowser& b) {
        EXPECT_EQ(b.imageCount, 300);
        EXPECT_TRUE(b.imagePaths.last().endsWith("/299.gif"));
        EXPECT_EQ(b.panel(5)->text(), "Image 1 of 300");
        // A pane four thumbnails wide.
        b.picThumbWin->resize(4400 / 15, 2100 / 15);
        const ThumbGrid grid = thumbGrid(b.picThumbWin->width() * 15, b.picThumbWin->height() * 15, 300);
        ASSERT_EQ(grid.columns, 4);
        ASSERT_TRUE(b.thmVScroll->isVisible());
        EXPECT_EQ(b.thmVScroll->maximum(), grid.scrollMax);
        // One step of the bar is one row of four, so slot 4 moves to the top left and slot 3 moves
        // above the pane.
        b.thmVScroll->setValue(1);
        EXPECT_EQ(b.imgThumb[4]->pos(), QPoint(0, 0));
        EXPECT_LT(b.imgThumb[3]->y(), 0);

        // The splitter stops 1400 twips from the left.
        const int start = b.picSplitter->x();
        // Dragging left by the splitter's whole offset would reach x = 0, but it stops at 1400
        // twips, which is 93 pixels after integer division. The main picture follows 5 pixels to
        // its right.
        b.picSplitter_MouseDown(1, 0, 0, 0);
        b.picSplitter_MouseMove(1, 0, -start, 0);
        b.picSplitter_MouseUp(1, 0, 0, 0);
        EXPECT_EQ(b.picSplitter->x(), 1400 / 15);
        EXPECT_EQ(b.picMain->x(), b.picSplitter->x() + 5);
    });
}

}  // namespace
}  // namespace kavrin::test
