// The image dialog as a user works it: fields in their order, an edited img tag, real pictures
// chosen from a saved and from an untitled document, the zoomable preview, the file list's and
// image browser's ways in, and pictures that cannot be read.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QImageWriter>

#include "fiforelease.h"
#include "mainwindow/frmDontShow.h"
#include "platform/files/filenames.h"
#include "platform/system/screen.h"
#include "tagdialogs/text/frmImage.h"
#include "tagtest.h"

namespace kavrin::test {
namespace {

// A 3 by 2 GIF: blue at its top left corner, red elsewhere.
const QByteArray kSmallGif = QByteArray::fromHex(
    "474946383961030002"
    "00f00000ff00000000ff21f90400000000002c0000000003000200000203"
    "0c7e05003b");

// These match the picture() helper and the preview pixels compared against it.
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kRed = qRgb(255, 0, 0);

// Adds helpers that save the document into a folder, make real pictures, open the image dialog
// from the menu or Edit Tag, and read back the preview.
class ImageTest : public TagDialogTest {
protected:
    void TearDown() override {
        // The last test points this at a lambda holding a path, so it is cleared before the next
        // test runs.
        fileListSelectedPath = nullptr;
        TagDialogTest::TearDown();
    }

    // Saves the document as site/page.htm under the work folder.
    void saveInSite() {
        // The folder must exist for the save answer below to be used.
        QDir().mkpath(workDir + "site");
        expectSave(workDir + "site/page.htm");
        saveDocument(doc);
        // The relative addresses expected later depend on this folder, trailing slash included.
        ASSERT_EQ(documentFolder, workDir + "site/");
    }

    // A picture of w by h pixels, red with a blue top-left pixel, saved at `relative` under the
    // work folder in the format its extension names.
    QString picture(const QString& relative, int w, int h) {
        // The red fill with one blue corner lets previewPixel tell the picture's position and
        // scale.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(kRed);
        image.setPixel(0, 0, kBlue);
        const QString path = workDir + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        // save picks the format from the extension. A format with no writer fails here with its
        // path.
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        return path;
    }

    void insertImage(std::function<void(frmImage&)> drive) {
        expectDialogWindow<frmImage>("frmImage", drive);
        // The driver is queued before the trigger. When the menu returns, the dialog must have
        // closed and cleared the dialog kind.
        mainWindow->mnuInsertImage->trigger();
        EXPECT_EQ(Form::forms().size(), baseForms) << "the dialog must be gone";
        EXPECT_EQ(dialogKind, "");
    }

    void editImage(const QString& marked, std::function<void(frmImage&)> drive) {
        setDocument(marked);
        // ASSERT here only leaves this helper, so the menu is not triggered when Edit Tag is not
        // offered.
        ASSERT_TRUE(editTagOffered());
        expectDialogWindow<frmImage>("frmImage", drive);
        mainWindow->mnuPopupEditTag->trigger();
    }

    // The colour of the preview's inner pixel (x, y).
    static QRgb previewPixel(frmImage& d, int x, int y) {
        // Offsetting by the contents rectangle skips the preview's frame, so (0, 0) is the
        // picture's first pixel.
        const QPoint at = d.picImage->contentsRect().topLeft() + QPoint(x, y);
        return d.picImage->grab().toImage().pixel(at);
    }

    // (20, 20) lies inside the preview. Left zooms in, right zooms out, and middle does nothing,
    // as the zoom tests show.
    static void click(frmImage& d, Qt::MouseButton button) { QTest::mouseClick(d.picImage, button, {}, QPoint(20, 20)); }
};

TEST_F(ImageTest, UntouchedDialogWritesAnEmptySourceBeforeTheSelection) {
    setDocument("a|sel|b");
    insertImage([](frmImage& d) {
        EXPECT_EQ(d.caption(), "Image");
        // The focus check allows for a dialog that is not the active window under the test runner.
        EXPECT_TRUE(d.txtSrc->hasFocus() || !d.isActiveWindow());
        EXPECT_FALSE(d.fraPreview->isVisible());
        EXPECT_EQ(d.zoomFactor, 0);
        // Rescale before any picture writes nothing: a height and width of 0 hide the image.
        EXPECT_FALSE(d.cmdHeightWidth->isEnabled());
        // The handler is called directly because the disabled button ignores clicks, which shows
        // the handler itself writes no size.
        d.cmdHeightWidth_Click();
        EXPECT_EQ(d.txtHeight->text(), "");
        EXPECT_EQ(d.txtWidth->text(), "");
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "a<img src=\"\">selb");
}

TEST_F(ImageTest, TabsAlignmentPictureAndNumberFields) {
    insertImage([](frmImage& d) {
        EXPECT_TRUE(d.fraImage->isVisible());
        EXPECT_FALSE(d.fraIE->isVisible());
        d.tbsMain->setCurrentIndex(1);
        EXPECT_FALSE(d.fraImage->isVisible());
        EXPECT_TRUE(d.fraIE->isVisible());
        EXPECT_TRUE(d.fraNetscape->isVisible());
        EXPECT_EQ(d.fraIE->title(), "Internet Explorer");
        EXPECT_EQ(d.fraNetscape->title(), "Netscape");

        // Loop and Loop Delay take digits only; editing keys still work.
        type(d.txtLoop, "1a2");
        EXPECT_EQ(d.txtLoop->text(), "12");
        QTest::keyClick(d.txtLoop, Qt::Key_Backspace);
        EXPECT_EQ(d.txtLoop->text(), "1");
        type(d.txtLoopDelay, "x9");
        EXPECT_EQ(d.txtLoopDelay->text(), "9");
        d.chkInfinite->click();
        // Infinite disables the field but keeps its text.
        EXPECT_FALSE(d.txtLoop->isEnabled());
        EXPECT_EQ(d.txtLoop->text(), "1");
        d.chkInfinite->click();
        EXPECT_TRUE(d.txtLoop->isEnabled());

        // A pick from the list shows its picture; typing leaves it; the empty entry clears it.
        d.tbsMain->setCurrentIndex(0);
        EXPECT_EQ(d.cboAlignment->count(), 10);
        // Two Down presses from the empty entry reach "left", whose picture is alignment picture
        // 4, not 2.
        QTest::keyClick(d.cboAlignment, Qt::Key_Down);
        QTest::keyClick(d.cboAlignment, Qt::Key_Down);
        ASSERT_EQ(d.cboAlignment->currentText(), "left");
        EXPECT_EQ(d.imgAlign->pixmap().toImage(), frmImage::alignmentPicture(4).toImage());
        clear(d.cboAlignment);
        // Typed text leaves the last picked picture in place.
        type(d.cboAlignment, "right");
        EXPECT_EQ(d.imgAlign->pixmap().toImage(), frmImage::alignmentPicture(4).toImage());
        QTest::keyClick(d.cboAlignment, Qt::Key_Up);
        QTest::keyClick(d.cboAlignment, Qt::Key_Up);
        ASSERT_EQ(d.cboAlignment->currentText(), "");
        EXPECT_TRUE(d.imgAlign->pixmap().isNull());
        // Every picture is 24 high; picture 5 is 41 wide.
        for (int i = 1; i <= 7; ++i) EXPECT_EQ(frmImage::alignmentPicture(i).height(), 24);
        EXPECT_EQ(frmImage::alignmentPicture(5).width(), 41);
        d.cmdCancel->click();
    });
    EXPECT_EQ(text(), "");
}

TEST_F(ImageTest, EveryFieldIsWrittenInItsOrder) {
    setDocument("|");
    insertImage([](frmImage& d) {
        d.tbsMain->setCurrentIndex(1);
        d.chkControls->click();
        type(d.cboStart, "fileopen");
        type(d.txtLoopDelay, "7");
        type(d.txtLoop, "5");
        d.chkInfinite->click();
        type(d.txtDynSrc, "clip.avi");
        type(d.txtLowsrc, "low.gif");
        d.tbsMain->setCurrentIndex(0);
        d.chkIsmap->click();
        type(d.txtUseMap, "map");
        // An empty border field stepped down gives 0.
        d.updBorder->downButton->click();  // empty goes to 0
        type(d.txtWidth, "4");
        type(d.txtHeight, "3");
        d.updHspace->upButton->click();
        d.updHspace->upButton->click();
        d.updVspace->upButton->click();
        type(d.cboAlignment, "middle");
        type(d.txtAlt, "A \"q\"");
        type(d.txtSrc, "pic.gif");
        d.cmdOk->click();
    });
    // The fields are written in one fixed order whatever order they were filled in. The alt quotes
    // become &quot;, "map" gains a leading "#", and Infinite writes loop="infinite" over the typed
    // 5.
    EXPECT_EQ(text(),
              "<img src=\"pic.gif\" lowsrc=\"low.gif\" alt=\"A &quot;q&quot;\" align=\"middle\" vspace=\"1\""
              " hspace=\"2\" height=\"3\" width=\"4\" border=\"0\" usemap=\"#map\" ISMAP dynsrc=\"clip.avi\""
              " loop=\"infinite\" loopdelay=\"7\" start=\"fileopen\" controls>");

    setDocument("|");
    insertImage([](frmImage& d) {
        // A map name that already starts with "#" is not prefixed again.
        type(d.txtUseMap, "#m");
        type(d.txtLoop, "5");
        type(d.txtAlt, " ");  // only blanks is still a value
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "<img src=\"\" alt=\" \" usemap=\"#m\" loop=\"5\">");
}

TEST_F(ImageTest, EditedTagKeepsWhatTheDialogHasNoFieldFor) {
    // The caret sits in the bare "border", which stays bare in its own slot. The unknown
    // onMouseOver is kept in extraAttributes with its leading space and written last.
    editImage("x<IMG SRC=\"pic.gif\" ISMAP loop=infinite onMouseOver=\"go()\" bor|der>y", [](frmImage& d) {
        EXPECT_TRUE(editingTag);
        EXPECT_EQ(d.txtSrc->text(), "pic.gif");
        EXPECT_TRUE(d.chkIsmap->isChecked());
        EXPECT_TRUE(d.chkInfinite->isChecked());
        EXPECT_FALSE(d.txtLoop->isEnabled());
        EXPECT_EQ(d.extraAttributes, " onMouseOver=\"go()\"");
        EXPECT_FALSE(d.fraPreview->isVisible());  // no such file: no preview
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "x<img src=\"pic.gif\" border ISMAP loop=\"infinite\" onMouseOver=\"go()\">y");

    // Only the exact lowercase "infinite" ticks the box; "INFINITE" stays as loop text. The bare
    // controls=1 comes out as plain controls.
    editImage("<img |loop=INFINITE usemap=#m controls=1 start=mouseover align=Left>", [](frmImage& d) {
        EXPECT_EQ(d.txtLoop->text(), "INFINITE");
        EXPECT_FALSE(d.chkInfinite->isChecked());
        EXPECT_TRUE(d.chkControls->isChecked());
        EXPECT_EQ(d.cboStart->currentText(), "mouseover");
        EXPECT_EQ(d.cboAlignment->currentText(), "Left");
        EXPECT_TRUE(d.imgAlign->pixmap().isNull());  // filled, not picked
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "<img src=\"\" align=\"Left\" usemap=\"#m\" loop=\"INFINITE\" start=\"mouseover\" controls>");

    editImage("<img s|rc=a.gif width=5>", [](frmImage& d) {
        type(d.txtWidth, "0");
        // Closing without OK leaves the tag exactly as it was, unquoted values included.
        d.close();
    });
    EXPECT_EQ(text(), "<img src=a.gif width=5>");
}

TEST_F(ImageTest, ALongDataAddressSurvivesAnUnchangedEditTag) {
    // A 48 KB inline picture, far past a line edit's usual 32,767 characters.
    const QString data = "data:image/gif;base64," + QString(48 * 1024, u'Q') + "==";
    const QString page = "<p><img src=\"" + data + "\" alt=\"dot\"></p>";
    editImage("<p><im|g src=\"" + data + "\" alt=\"dot\"></p>", [&](frmImage& d) {
        EXPECT_EQ(d.txtSrc->text().size(), data.size());
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), page);

    // Pasting a long value into a field keeps it whole too.
    editImage("<p><im|g src=\"" + data + "\" alt=\"dot\"></p>", [&](frmImage& d) {
        // The pasted text replaces the whole of the alt field.
        QApplication::clipboard()->setText(data);
        d.txtAlt->selectAll();
        d.txtAlt->paste();
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "<p><img src=\"" + data + "\" alt=\"" + data + "\"></p>");
}

// Browse takes a picture as the dialog shows its name (U+FFFD for a byte that is not UTF-8): the
// source names the picture's bytes, and the preview and size are that picture's.
TEST_F(ImageTest, BrowseNamesAPictureWhoseNameIsNotUtf8ByItsBytes) {
    // Saving first makes the folder site/, so the address comes out relative to it.
    saveInSite();
    const QString made = picture("site/made.png", 30, 20);
    const QString latin = workDir + pathFromNative("site/caf\xe9.png");
    // The picture is renamed to raw Latin-1 bytes that are not UTF-8, through native paths.
    ASSERT_EQ(::rename(nativePath(made).constData(), nativePath(latin).constData()), 0);
    setDocument("|");
    insertImage([&](frmImage& d) {
        expectDialog("open", [&](CommonDialog& cdl) {
            // The dialog answers with the name as shown, with U+FFFD in place of the byte.
            cdl.fileName = workDir + "site/caf" + QChar(QChar::ReplacementCharacter) + ".png";
            return true;
        });
        d.cmdBrowse->click();
        // The source escapes the real byte, while imagePath names the file on disk. Width 30 shows
        // that this picture was read.
        EXPECT_EQ(d.txtSrc->text(), "caf%E9.png");
        EXPECT_EQ(d.imagePath, latin);
        EXPECT_EQ(d.txtWidth->text(), "30");
        d.cmdOk->click();
    });
    EXPECT_TRUE(text().startsWith("<img src=\"caf%E9.png\"")) << text().toStdString();
    ::unlink(nativePath(latin).constData());
}

TEST_F(ImageTest, PictureFromASavedDocumentIsLinkedRelativelyAndZooms) {
    saveInSite();
    const QString path = picture("site/img/pic.png", 100, 50);
    setDocument("|");
    insertImage([&](frmImage& d) {
        // The width before a picture is loaded; the preview widens the dialog.
        const int narrow = d.width();
        expectDialog("open", [&](CommonDialog& cdl) {
            EXPECT_EQ(cdl.dialogTitle, "Select an Image");
            EXPECT_EQ(cdl.filter, "Images (*.gif;*.jpg;*.jpeg;*.png)|*.gif;*.jpg;*.jpeg;*.png|All Files (*.*)|*.*");
            EXPECT_EQ(cdl.flags, 0x201004);
            EXPECT_EQ(cdl.initDir, workDir + "site/");  // the page's own folder
            cdl.fileName = path;
            return true;
        });
        d.cmdBrowse->click();
        // The path is relative to the page's folder, and the natural size fills height and width.
        EXPECT_EQ(d.txtSrc->text(), "img/pic.png");
        EXPECT_EQ(d.imagePath, path);
        EXPECT_EQ(d.txtHeight->text(), "50");
        EXPECT_EQ(d.txtWidth->text(), "100");
        EXPECT_TRUE(d.fraPreview->isVisible());
        // The widening is waited for, up to 30 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.width() > narrow; }, 30000)) << "the dialog must widen";
        EXPECT_EQ(d.caption(), "Image - zoom 1:1");
        EXPECT_FALSE(d.HScroll->isVisible());
        EXPECT_FALSE(d.VScroll->isVisible());
        EXPECT_EQ(previewPixel(d, 0, 0), kBlue);
        EXPECT_EQ(previewPixel(d, 1, 0), kRed);
        EXPECT_EQ(d.picImage->cursor().hotSpot(), QPoint(9, 8));

        // Each left click steps the zoom by one. At 1:2 the pixel (1, 1) is still the blue corner.
        click(d, Qt::LeftButton);
        EXPECT_EQ(d.caption(), "Image - zoom 1:2");
        EXPECT_EQ(previewPixel(d, 1, 1), kBlue);
        EXPECT_EQ(previewPixel(d, 2, 0), kRed);
        // 200 is the 100-pixel width at zoom 2, and the scroll range is whatever the box cannot
        // show.
        EXPECT_TRUE(d.HScroll->isVisible());  // 200 pixels in a narrower box
        EXPECT_EQ(d.HScroll->maximum(), 200 - d.picImage->scaleWidth());
        EXPECT_FALSE(d.VScroll->isVisible());
        click(d, Qt::LeftButton);
        click(d, Qt::LeftButton);
        click(d, Qt::LeftButton);
        click(d, Qt::LeftButton);
        EXPECT_EQ(d.caption(), "Image - zoom 1:6");
        // 300 is the 50-pixel height times 6.
        EXPECT_EQ(d.VScroll->maximum(), 300 - d.picImage->scaleHeight());
        EXPECT_EQ(d.HScroll->pageStep(), d.HScroll->maximum() / 10);
        // Scrolling moves the picture: its blue corner leaves the box.
        d.HScroll->setValue(12);
        EXPECT_EQ(previewPixel(d, 0, 0), kRed);
        click(d, Qt::MiddleButton);
        EXPECT_EQ(d.caption(), "Image - zoom 1:6");
        // Zooming out resets the scroll to 0, so the blue corner is back.
        click(d, Qt::RightButton);
        EXPECT_EQ(d.caption(), "Image - zoom 1:5");
        EXPECT_EQ(d.HScroll->value(), 0);
        EXPECT_EQ(previewPixel(d, 0, 0), kBlue);
        for (int i = 0; i < 3; ++i) click(d, Qt::RightButton);
        EXPECT_EQ(d.caption(), "Image - zoom 1:2");
        // Rescale writes the natural size times the zoom: 50 by 100 at 1:2 gives 100 by 200.
        d.cmdHeightWidth->click();
        EXPECT_EQ(d.txtHeight->text(), "100");
        EXPECT_EQ(d.txtWidth->text(), "200");
        // The second right click at 1:1 keeps 1:1, since the zoom goes no lower.
        click(d, Qt::RightButton);
        click(d, Qt::RightButton);
        EXPECT_EQ(d.caption(), "Image - zoom 1:1");
        EXPECT_FALSE(d.HScroll->isVisible());

        // Cancelling a second Browse keeps the picture.
        expectDialogCancel("open");
        d.cmdBrowse->click();
        // The cancelled second Browse keeps the source, and the size written stays the rescaled
        // one.
        EXPECT_EQ(d.txtSrc->text(), "img/pic.png");
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "<img src=\"img/pic.png\" height=\"100\" width=\"200\">");
}

TEST_F(ImageTest, ZoomStopsAtSixteenAndBeforeTheMagnifiedPictureGetsTooBig) {
    // 200 pixels are 3000 twips, at 15 twips a pixel.
    const QString wide = picture("wide.png", 200, 20);  // 3000 twips wide
    const QString tiny = picture("tiny.bmp", 10, 10);
    saveInSite();
    insertImage([&](frmImage& d) {
        expectOpen(wide);
        d.cmdBrowse->click();
        for (int i = 0; i < 12; ++i) click(d, Qt::LeftButton);
        // The cap counts the magnified width in twips, so a wide picture stops before the limit of
        // 16.
        EXPECT_EQ(d.caption(), "Image - zoom 1:10");  // 11 times 3000 is not below 32767
        EXPECT_EQ(d.zoomFactor, 10);
        // Another picture starts again at its natural size.
        expectOpen(tiny);
        d.cmdBrowse->click();
        // tiny.bmp lies in the work folder, above site/, hence "../".
        EXPECT_EQ(d.txtSrc->text(), "../tiny.bmp");
        EXPECT_EQ(d.caption(), "Image - zoom 1:1");
        // A small picture reaches the limit of 16, and rescale then writes 10 times 16.
        for (int i = 0; i < 20; ++i) click(d, Qt::LeftButton);
        EXPECT_EQ(d.caption(), "Image - zoom 1:16");
        d.cmdHeightWidth->click();
        EXPECT_EQ(d.txtWidth->text(), "160");
        d.cmdCancel->click();
    });
}

TEST_F(ImageTest, UntitledDocumentGetsTheFullPathAfterANotice) {
    const QString path = picture("pictures/photo.jpg", 30, 20);
    // A document that was never saved has the folder "Untitled", so no relative address is
    // possible.
    ASSERT_EQ(documentFolder, "Untitled");
    insertImage([&](frmImage& d) {
        // No folder yet: the dialog opens where it would of itself.
        expectDialog("open", [&](CommonDialog& cdl) {
            EXPECT_EQ(cdl.initDir, "");
            cdl.fileName = path;
            return true;
        });
        // The notice is a modal window, queued before the click that brings it up.
        expectModal("frmDontShow", [](Form& notice) {
            auto& f = static_cast<frmDontShow&>(notice);
            EXPECT_TRUE(f.lblMsg->text().contains("has not been saved"));
            f.cmdOk->click();
        });
        d.cmdBrowse->click();
        // The full path is written, and the size is filled from the picture.
        EXPECT_EQ(d.txtSrc->text(), path);
        EXPECT_EQ(d.txtWidth->text(), "30");
        EXPECT_EQ(d.txtHeight->text(), "20");
        EXPECT_TRUE(d.fraPreview->isVisible());
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "<img src=\"" + path + "\" height=\"20\" width=\"30\">");
}

TEST_F(ImageTest, LowSrcAndDynSourceAreLinkedRelativelyToo) {
    saveInSite();
    const QString low = picture("other/low.png", 4, 4);
    const QString clip = writeFile("site/media/clip.avi", "RIFF");
    insertImage([&](frmImage& d) {
        expectDialog("open", [&](CommonDialog& cdl) {
            EXPECT_EQ(cdl.dialogTitle, "Select an Image");
            // Low Source uses the picture dialog, and the result is relative, "../" included,
            // since other/ is beside site/.
            cdl.fileName = low;
            return true;
        });
        d.cmdLowSrc->click();
        EXPECT_EQ(d.txtLowsrc->text(), "../other/low.png");
        expectDialog("open", [&](CommonDialog& cdl) {
            // Dynamic Source has its own title and filter, and starts in the page's folder.
            EXPECT_EQ(cdl.dialogTitle, "Select a file");
            EXPECT_EQ(cdl.filter, "Avi files (*.avi)|*.avi|All files (*.*)|*.*");
            EXPECT_EQ(cdl.initDir, workDir + "site/");
            cdl.fileName = clip;
            return true;
        });
        d.cmdDynSrc->click();
        EXPECT_EQ(d.txtDynSrc->text(), "media/clip.avi");
        // Cancelling a second dynamic-source pick keeps the first.
        expectDialogCancel("open");
        d.cmdDynSrc->click();
        EXPECT_EQ(d.txtDynSrc->text(), "media/clip.avi");
        EXPECT_FALSE(d.fraPreview->isVisible());  // only the main source is previewed
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "<img src=\"\" lowsrc=\"../other/low.png\" dynsrc=\"media/clip.avi\">");
}

TEST_F(ImageTest, PicturesThatCannotBeReadShowAnEmptyPreviewAndNoMessage) {
    saveInSite();
    const QString good = picture("site/good.png", 8, 6);
    // A GIF signature followed by bytes that make no picture.
    const QString broken = writeFile("site/broken.gif", QByteArray("GIF89a") + QByteArray(200, '\xff'));
    // A bitmap whose header claims 60000 by 60000 pixels.
    QByteArray huge("BM");
    // Appends v as four bytes, lowest first.
    auto le32 = [&huge](quint32 v) {
        for (int i = 0; i < 4; ++i) huge.append(char((v >> (8 * i)) & 0xFF));
    };
    // In BMP layout order: file size, reserved, pixel offset 54, header size 40, then the claimed
    // width and height.
    le32(54 + 16), le32(0), le32(54), le32(40), le32(60000), le32(60000);
    // One plane and 24 bits a pixel, then six zero fields, then 16 bytes of pixel data.
    huge.append("\x01\x00\x18\x00", 4);
    le32(0), le32(0), le32(0), le32(0), le32(0), le32(0);
    huge.append(QByteArray(16, '\x7f'));
    const QString giant = writeFile("site/giant.bmp", huge);
    const QString empty = writeFile("site/empty.png", "");

    insertImage([&](frmImage& d) {
        expectOpen(broken);
        d.cmdBrowse->click();
        EXPECT_EQ(d.txtSrc->text(), "broken.gif");
        // An unreadable picture still shows the preview at 1:1, but with no size and with rescale
        // disabled. The clicks that follow must not fail.
        EXPECT_TRUE(d.fraPreview->isVisible());
        EXPECT_EQ(d.caption(), "Image - zoom 1:1");
        EXPECT_EQ(d.txtHeight->text(), "");
        EXPECT_FALSE(d.cmdHeightWidth->isEnabled());
        click(d, Qt::LeftButton);
        click(d, Qt::RightButton);

        expectOpen(good);
        d.cmdBrowse->click();
        EXPECT_EQ(d.txtWidth->text(), "8");
        EXPECT_EQ(previewPixel(d, 0, 0), kBlue);
        // Each bad pick replaces the good picture in the preview, but leaves the size fields as
        // they were: the width stays 8.
        for (const QString& bad : {giant, empty}) {
            expectOpen(bad);
            d.cmdBrowse->click();
            EXPECT_EQ(d.txtSrc->text(), QFileInfo(bad).fileName());
            EXPECT_NE(previewPixel(d, 0, 0), kBlue) << "the previous picture must not stay";
            EXPECT_FALSE(d.cmdHeightWidth->isEnabled());
            EXPECT_EQ(d.txtWidth->text(), "8");
        }
        d.cmdCancel->click();
    });

    // Edit Tag on the broken file behaves as Browse did, and writes the tag back unchanged.
    editImage("<img |src=\"broken.gif\">", [](frmImage& d) {
        EXPECT_TRUE(d.fraPreview->isVisible());
        EXPECT_FALSE(d.cmdHeightWidth->isEnabled());
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "<img src=\"broken.gif\">");
    // None of these cases showed a message box.
    EXPECT_TRUE(shownMessages.isEmpty());
}

TEST_F(ImageTest, EveryPictureFormatReadHereIsShown) {
    PictureHolder holder;
    const QString gif = writeFile("small.gif", kSmallGif);
    ASSERT_TRUE(holder.loadPicture(gif));
    EXPECT_EQ(holder.widthPixels(), 3);
    EXPECT_EQ(holder.heightPixels(), 2);
    // Width is in twips: 3 pixels at 15 twips each.
    EXPECT_EQ(holder.width(), 45);  // twips
    EXPECT_EQ(holder.image().pixel(0, 0), kBlue);

    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(kRed);
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    for (const char* format : {"png", "jpg", "bmp", "ico", "tif", "webp", "ppm", "xpm"}) {
        // Formats this Qt build cannot write are skipped.
        if (!writable.contains(format)) continue;
        const QString path = workDir + "pic." + format;
        ASSERT_TRUE(image.save(path, format)) << format;
        PictureHolder h;
        EXPECT_TRUE(h.loadPicture(path)) << format;
        EXPECT_EQ(h.widthPixels(), 7) << format;
        EXPECT_EQ(h.heightPixels(), 5) << format;
    }
    // Named after another format: the content decides.
    const QString misnamed = workDir + "really-png.jpg";
    ASSERT_TRUE(image.save(misnamed, "png"));
    // The .jpg holds a PNG and still loads.
    EXPECT_TRUE(holder.loadPicture(misnamed));
    EXPECT_EQ(holder.widthPixels(), 7);
    // A failed read keeps what the holder had.
    EXPECT_FALSE(holder.loadPicture(workDir + "missing.png"));
    EXPECT_FALSE(holder.loadPicture(""));
    // Both failed loads leave the earlier 7 by 5 picture.
    EXPECT_EQ(holder.widthPixels(), 7);
    // A picture's name that leads to a FIFO (double-clicked in the file list) gives no picture
    // rather than a program that waits for a writer.
    const QString fifo = workDir + "pipe.gif";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A .png link to the FIFO is tried as well as the FIFO itself.
    ASSERT_TRUE(QFile::link(fifo, workDir + "pipe.png"));
    FifoRelease release(fifo);
    EXPECT_FALSE(holder.loadPicture(workDir + "pipe.png"));
    EXPECT_FALSE(holder.loadPicture(fifo));
    // The test expects no reader to have come to the FIFO during either load.
    EXPECT_FALSE(release.readerCame());
    EXPECT_EQ(holder.widthPixels(), 7);
}

TEST_F(ImageTest, FileListImageBrowserAndEditTagShowThePictureThatIsThere) {
    saveInSite();
    const QString path = picture("site/img/pic.png", 100, 50);

    // Double click in the file list or on a thumbnail: the path is handed over.
    dialogKind = path;
    expectDialogWindow<frmImage>("frmImage", [](frmImage& d) {
        EXPECT_EQ(d.txtSrc->text(), "img/pic.png");
        EXPECT_TRUE(d.fraPreview->isVisible());
        EXPECT_EQ(d.txtHeight->text(), "");
        EXPECT_EQ(previewPixel(d, 0, 0), kBlue);
        d.cmdCancel->click();
    });
    showModalDialog<frmImage>();
    EXPECT_EQ(dialogKind, "");

    // The file list's Insert command: the size is filled, the preview stays out of sight.
    fileListSelectedPath = [path] { return path; };
    dialogKind = "Insert image";
    // The busy flag is set before the dialog opens, and the dialog must find it cleared.
    setBusy(true);
    setDocument("|");
    expectDialogWindow<frmImage>("frmImage", [](frmImage& d) {
        EXPECT_FALSE(isBusy());
        EXPECT_EQ(d.txtSrc->text(), "img/pic.png");
        // Here imagePath holds the relative text, the size is filled, and the preview stays
        // hidden.
        EXPECT_EQ(d.imagePath, "img/pic.png");
        EXPECT_EQ(d.txtHeight->text(), "50");
        EXPECT_EQ(d.txtWidth->text(), "100");
        EXPECT_FALSE(d.fraPreview->isVisible());
        d.cmdOk->click();
    });
    showModalDialog<frmImage>();
    EXPECT_EQ(text(), "<img src=\"img/pic.png\" height=\"50\" width=\"100\">");
    EXPECT_EQ(dialogKind, "");

    // Edit Tag finds the picture from the document's folder.
    editImage("<img src=\"img/pic.png\" |alt=x>", [](frmImage& d) {
        EXPECT_TRUE(d.fraPreview->isVisible());
        EXPECT_EQ(d.caption(), "Image - zoom 1:1");
        EXPECT_EQ(previewPixel(d, 0, 0), kBlue);
        d.cmdHeightWidth->click();
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "<img src=\"img/pic.png\" alt=\"x\" height=\"50\" width=\"100\">");
}

}  // namespace
}  // namespace kavrin::test
