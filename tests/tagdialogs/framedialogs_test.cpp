// The frame, frameset and inline frame dialogs, each as a new element from the Insert menu and
// through Edit Tag on an existing start tag.
#include <unistd.h>

#include <QFile>

#include "documents/globals.h"
#include "nameshapes.h"
#include "platform/files/filenames.h"
#include "platform/forms/commondialog.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/dialogsize.h"
#include "tagdialogs/structure/frmFrame.h"
#include "tagdialogs/structure/frmFrameset.h"
#include "tagdialogs/structure/frmIFrame.h"
#include "tagtest.h"

namespace kavrin::test {
namespace {

// Adds one helper to the tag-dialog fixture, shared by the frame and inline-frame dialogs, whose
// Browse buttons open the same kind of page dialog.
class FrameDialogsTest : public TagDialogTest {
protected:
    // Browse offers page files under the given title; this run cancels it.
    void expectPageBrowse(const QString& title) {
        // The answer is queued before the click that opens the dialog. Returning false counts as
        // Cancel, so the caller's source field must keep whatever it held before.
        expectDialog("open", [title](CommonDialog& cdl) {
            EXPECT_EQ(cdl.dialogTitle, title);
            // The filter is a run of description and pattern pairs, all joined by "|".
            EXPECT_EQ(cdl.filter,
                      "HTML Files (*.html;*.htm;*.shtml;*.shtm;*.asp)|*.html;*.htm;*.shtml;*.shtm;*.asp"
                      "|All Files (*.*)|*.*");
            return false;
        });
    }
};

// ---- Frame ----

TEST_F(FrameDialogsTest, NewFrameGoesInFrontOfTheSelectionWithItsBorderAlwaysWritten) {
    // The two bars mark "sel" as the selection. The expected text shows the tag going in front of
    // it, with "sel" kept as it was.
    setDocument("a|sel|b");
    fromMenu<frmFrame>(mainWindow->mnuInsertFrameFrame, "frmFrame", [](frmFrame& d) {
        EXPECT_EQ(d.caption(), "Frame");
        EXPECT_EQ(d.cboScrolling->count(), 4);
        EXPECT_EQ(d.cboScrolling->itemText(1), "Auto");
        EXPECT_EQ(d.cmdBrowse->text(), "Browse");
        EXPECT_FALSE(d.chkBorder->isChecked());
        EXPECT_FALSE(d.chkNoResize->isChecked());
        // Entry 3 is written as scrolling="No" below. Entry 1, "Auto", is only checked for its
        // label.
        d.cboScrolling->setCurrentIndex(3);
        type(d.txtName, "main");
        type(d.txtSrc, "page.html");
        d.updMarginHeight->upButton->click();  // empty gives 1
        d.updMarginWidth->downButton->click();  // empty gives 0
        d.chkNoResize->click();
        d.cmdOk->click();
    });
    // The attributes come out in the dialog's fixed order: src before name, although name was
    // typed first. frameborder="0" is written even though the box was never ticked.
    EXPECT_EQ(text(),
              "a<frame src=\"page.html\" name=\"main\" scrolling=\"No\" marginwidth=\"0\" marginheight=\"1\""
              " noresize frameborder=\"0\">selb");

    setDocument("|");
    // With no field filled, only the frame border remains, which shows it is written on every OK.
    fromMenu<frmFrame>(mainWindow->mnuInsertFrameFrame, "frmFrame", [](frmFrame& d) { d.cmdOk->click(); });
    EXPECT_EQ(text(), "<frame frameborder=\"0\">");
}

TEST_F(FrameDialogsTest, CancelWritesNothingAndClosingClearsTheDialogKind) {
    setDocument("a|b");
    // The kind is set by hand before the dialog opens, so the last check proves that closing
    // clears it even after Cancel.
    dialogKind = QStringLiteral("frame");
    fromMenu<frmFrame>(mainWindow->mnuInsertFrameFrame, "frmFrame", [](frmFrame& d) {
        type(d.txtName, "x");
        d.cmdCancel->click();
    });
    EXPECT_EQ(text(), "ab");
    EXPECT_EQ(dialogKind, "");
}

TEST_F(FrameDialogsTest, EditedFrameFillsItsFieldsAndKeepsWhatItHasNoFieldFor) {
    // The caret sits inside the start tag, so Edit Tag opens the dialog on it. Attributes without
    // a field (ALIGN, width) are kept after the dialog's own, in their order, with the name's case
    // kept and the value now quoted.
    editTag<frmFrame>("<frame ALIGN=left src=\"a.htm\" marginheight=5 noresize frameborder=yes "
                      "bordercolor=\"#ff0000\" width=3|>x",
                      "frmFrame", [](frmFrame& d) {
                          EXPECT_EQ(d.txtSrc->text(), "a.htm");
                          EXPECT_EQ(d.txtMarginHeight->text(), "5");
                          EXPECT_EQ(d.txtColor->text(), "#ff0000");
                          // The swatch reports the text "#ff0000" as 0x0000FF, with red in the low
                          // byte.
                          EXPECT_EQ(swatchColor(d.lblColor), 0x0000ff);
                          EXPECT_TRUE(d.chkNoResize->isChecked());
                          // The lowercase "yes" ticks the box here, and it is written back as "1".
                          EXPECT_TRUE(d.chkBorder->isChecked());
                          type(d.txtMarginWidth, "2");
                          d.cmdOk->click();
                      });
    EXPECT_EQ(text(),
              "<frame src=\"a.htm\" bordercolor=\"#ff0000\" marginwidth=\"2\" marginheight=\"5\" noresize"
              " frameborder=\"1\" ALIGN=\"left\" width=\"3\">x");
}

TEST_F(FrameDialogsTest, OnlyExactYesOrOneChecksTheFrameBorder) {
    // The match is case-sensitive: "Yes" leaves the box clear, although "yes" in the test above
    // ticks it.
    for (const QString& value : {QStringLiteral("no"), QStringLiteral("Yes"), QStringLiteral("1")}) {
        const bool on = value == "1";
        editTag<frmFrame>("<frame frameborder=\"" + value + "\"|>", "frmFrame", [on](frmFrame& d) {
            EXPECT_EQ(d.chkBorder->isChecked(), on);
            d.cmdOk->click();
        });
        // Whatever the old value was, the box alone decides the new one, so only "1" or "0" is
        // ever written.
        EXPECT_EQ(text(), on ? "<frame frameborder=\"1\">" : "<frame frameborder=\"0\">") << value.toStdString();
    }
    // A frame with no frameborder at all gains frameborder="0" after its kept name.
    editTag<frmFrame>("<frame name=f|>", "frmFrame", [](frmFrame& d) { d.cmdOk->click(); });
    EXPECT_EQ(text(), "<frame name=\"f\" frameborder=\"0\">");
}

TEST_F(FrameDialogsTest, FrameAndFramesetColourButtonsAndBrowseFillTheirFields) {
    setDocument("|");
    fromMenu<frmFrame>(mainWindow->mnuInsertFrameFrame, "frmFrame", [this](frmFrame& d) {
        // Before a pick, the swatch is 0 and the frame dialog's colour button has no tooltip,
        // while the frameset's reads "Select Color".
        EXPECT_EQ(swatchColor(d.lblColor), 0);
        EXPECT_EQ(d.cmdColor->toolTip(), "");
        // pickRed queues the colour dialog's answer, which the next click consumes.
        pickRed();
        d.cmdColor->click();
        // The field gets the six hex digits with no leading "#".
        EXPECT_EQ(d.txtColor->text(), "FF0000");
        EXPECT_EQ(swatchColor(d.lblColor), 0x0000FF);
        expectPageBrowse("Select Frame Source");
        d.cmdBrowse->click();
        // The cancelled browse leaves the source empty, so no src is written.
        EXPECT_EQ(d.txtSrc->text(), "");
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "<frame bordercolor=\"FF0000\" frameborder=\"0\">");

    setDocument("|");
    fromMenu<frmFrameset>(mainWindow->mnuInsertFrameset, "frmFrameset", [this](frmFrameset& d) {
        pickRed();
        d.cmdColor->click();
        EXPECT_EQ(swatchColor(d.lblColor), 0x0000FF);
        d.cmdOk->click();
    });
    // A frameset with no frame border chosen writes none, unlike a frame.
    EXPECT_EQ(text(), "<frameset bordercolor=\"FF0000\"></frameset>");

    setDocument("|");
    fromMenu<frmIFrame>(mainWindow->mnuInsertFloatingFrame, "frmIFrame", [this](frmIFrame& d) {
        expectPageBrowse("Select IFrame Source");
        d.cmdBrowse->click();
        // Cancel after a cancelled browse still writes nothing.
        d.cmdCancel->click();
    });
    EXPECT_EQ(text(), "");
}

// Browse takes the file as Qt's dialog shows its name (U+FFFD for a byte that is not UTF-8, a
// leading byte-order mark gone) and writes the address of that very file; where two names show
// alike it writes none and says why.
TEST_F(FrameDialogsTest, BrowseWritesTheAddressOfTheFileChosenWhateverItsName) {
    // Each file holds its own text, so any file a pick reached could be told apart. pathFromNative
    // turns the raw name bytes into the path string used here.
    for (const NameShape& shape : nameShapes()) writeFile("site/" + pathFromNative(shape.name), shapeText(shape.name));
    // In one/ the Latin-1 name and the name led by a byte-order mark each stand alone, with no
    // look-alike beside them, so Browse accepts both.
    writeFile(pathFromNative("site/one/caf\xe9.html"), "latin");
    writeFile(pathFromNative("site/one/\xef\xbb\xbf" "bom.html"), "bom");
    // The addresses expected below are relative to this folder.
    documentFolder = workDir + "site/";
    QVector<std::pair<QByteArray, QByteArray>> chosen;  // name -> address, "" when refused
    for (const NameShape& shape : nameShapes()) {
        // The Latin-1 name and its U+FFFD look-alike show under one name, and so do the two
        // "bom.html" names. These four are refused, while "caf%E9.html" starts with "caf%" and is
        // accepted.
        const bool alike = shape.name.startsWith("caf\xe9") || shape.name.startsWith("caf\xef") ||
                           shape.name.endsWith("bom.html");
        chosen.push_back({shape.name, alike ? QByteArray() : shape.address});
    }
    chosen.push_back({"one/caf\xe9.html", "one/caf%E9.html"});
    chosen.push_back({"one/\xef\xbb\xbf" "bom.html", "one/\xef\xbb\xbf" "bom.html"});

    setDocument("|");
    fromMenu<frmIFrame>(mainWindow->mnuInsertFloatingFrame, "frmIFrame", [&](frmIFrame& d) {
        for (const auto& [name, address] : chosen) {
            // Clearing the field first makes a refused pick show as empty, not as the previous
            // address.
            d.txtSrc->clear();
            // This is the name as the dialog would hand it back, which for the look-alikes is the
            // same string.
            const QString shown = workDir + "site/" + QFile::decodeName(name);
            expectDialog("open", [shown](CommonDialog& cdl) {
                cdl.fileName = shown;
                return true;
            });
            // Only a refused pick raises the box, so its answer is queued only then.
            if (address.isEmpty()) expectMsgBox("files in its folder show under it", vbOK);
            d.cmdBrowse->click();
            // allAnswered proves that the dialog and, when it was queued, the box were both
            // consumed by this one click.
            EXPECT_TRUE(allAnswered());
            EXPECT_EQ(d.txtSrc->text(), pathFromNative(address)) << name.toStdString();
        }
        d.cmdOk->click();
    });
    // The last entry in the list is the byte-order-mark name in one/, so that is the source on OK.
    EXPECT_TRUE(text().startsWith("<iframe src=\"" + pathFromNative("one/\xef\xbb\xbf" "bom.html") + "\" "));
    for (const NameShape& shape : nameShapes()) ::unlink(nativePath(workDir + "site/" + pathFromNative(shape.name)).constData());
    ::unlink(nativePath(workDir + pathFromNative("site/one/caf\xe9.html")).constData());
}

// ---- Frameset ----

TEST_F(FrameDialogsTest, NewFramesetIsAnEmptyElementInFrontOfTheSelection) {
    setDocument("a|sel|b");
    // The frameset is written with its end tag straight after it, and the selection follows.
    fromMenu<frmFrameset>(mainWindow->mnuInsertFrameset, "frmFrameset", [](frmFrameset& d) {
        EXPECT_EQ(d.caption(), "FrameSet");
        EXPECT_EQ(d.cboFrameBorder->count(), 4);
        // Index 3 is written below as the lowercase "no", not as its label.
        EXPECT_EQ(d.cboFrameBorder->itemText(1), "0     (MS IE, Netscape)");
        EXPECT_EQ(d.cboFrameBorder->itemText(3), "No  (Netscape)");
        EXPECT_EQ(d.cmdColor->toolTip(), "Select Color");
        type(d.txtRows, "50%,*");
        d.cboFrameBorder->setCurrentIndex(3);
        // An up click on an empty spacing field gives 1.
        d.updFrameSpacing->upButton->click();
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "a<frameset rows=\"50%,*\" frameborder=\"no\" framespacing=\"1\"></frameset>selb");

    setDocument("|");
    fromMenu<frmFrameset>(mainWindow->mnuInsertFrameset, "frmFrameset", [](frmFrameset& d) {
        d.cboFrameBorder->setCurrentIndex(1);
        // Going back to the empty entry after a pick writes no frame border.
        d.cboFrameBorder->setCurrentIndex(0);  // the empty entry again
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "<frameset></frameset>");

    setDocument("|");
    fromMenu<frmFrameset>(mainWindow->mnuInsertFrameset, "frmFrameset", [](frmFrameset& d) {
        // Typed text is not taken; only a choice from the list writes a value.
        type(d.cboFrameBorder, "0");  // typed, not chosen
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "<frameset></frameset>");
}

TEST_F(FrameDialogsTest, EditedFramesetShowsItsFrameBorderEntryAndWritesOnlyTheStartTag) {
    // Only the start tag is replaced, so the nested frame and the end tag stay. Onload, which has
    // no field, goes last.
    editTag<frmFrameset>("<frameset frameborder=yes border=3 Onload=\"go()\" cols=\"*,*\"|><frame></frameset>",
                         "frmFrameset", [](frmFrameset& d) {
                             EXPECT_EQ(d.cboFrameBorder->currentText(), "Yes (Netscape)");
                             EXPECT_EQ(d.txtCols->text(), "*,*");
                             // The up button counts on from the tag's 3.
                             d.updBorder->upButton->click();
                             EXPECT_EQ(d.txtBorder->text(), "4");
                             type(d.txtColor, "blue");
                             d.cmdOk->click();
                         });
    EXPECT_EQ(text(),
              "<frameset cols=\"*,*\" frameborder=\"yes\" border=\"4\" bordercolor=\"blue\" Onload=\"go()\">"
              "<frame></frameset>");

    // "0" selects its labelled entry and is written back as "0".
    editTag<frmFrameset>("<frameset frameborder=\"0\"|>", "frmFrameset", [](frmFrameset& d) {
        EXPECT_EQ(d.cboFrameBorder->currentText(), "0     (MS IE, Netscape)");
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "<frameset frameborder=\"0\">");
}

TEST_F(FrameDialogsTest, AFramesetBorderValueTheListDoesNotOfferSurvivesUntilChanged) {
    // A value with no matching entry shows as the combo's text and is written back unchanged when
    // left alone.
    editTag<frmFrameset>("<frameset frameborder=1|>", "frmFrameset", [](frmFrameset& d) {
        EXPECT_EQ(d.cboFrameBorder->currentText(), "1");
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "<frameset frameborder=\"1\">");

    editTag<frmFrameset>("<frameset frameborder=1|>", "frmFrameset", [](frmFrameset& d) {
        // Once the box is cleared and something new is typed, the attribute is dropped, as with
        // any typed value.
        clear(d.cboFrameBorder);
        type(d.cboFrameBorder, "2");
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "<frameset>");
}

// ---- Inline frame ----

TEST_F(FrameDialogsTest, NewInlineFrameGoesInFrontOfTheSelectionClosedByItsEndTag) {
    setDocument("a|sel|b");
    fromMenu<frmIFrame>(mainWindow->mnuInsertFloatingFrame, "frmIFrame", [](frmIFrame& d) {
        EXPECT_EQ(d.caption(), "IFrame (Floating Frame) - Internet Explorer only");
        // The fields are narrower than the caption: the frame still shows it whole.
        EXPECT_GE(d.width(), titleFitWidth(d.caption()));
        EXPECT_EQ(d.cboScrolling->count(), 3);
        EXPECT_EQ(d.cboAlign->itemText(5), "bottom");
        type(d.txtSrc, "in.html");
        // Entry 1 writes "Yes" and align entry 3 writes "top", as the expected text shows.
        d.cboScrolling->setCurrentIndex(1);
        d.cboAlign->setCurrentIndex(3);
        type(d.txtWidth, "50%");
        // Up on "50%" gives "51%": the number is stepped and the "%" kept. Down on the empty
        // height gives "0", and the typed "x" follows it as "0x".
        d.updWidth->upButton->click();
        d.updHeight->downButton->click();
        // Margins take digits only; width takes anything.
        type(d.txtMarginWidth, "1a-2");
        type(d.txtHeight, "x");
        d.chkBorder->click();
        d.cmdOk->click();
    });
    // Order: src, scrolling, align, width, height, marginwidth, frameborder.
    EXPECT_EQ(text(),
              "a<iframe src=\"in.html\" scrolling=\"Yes\" align=\"top\" width=\"51%\" height=\"0x\""
              " marginwidth=\"12\" frameborder=\"1\"></iframe>selb");

    // What is typed next goes after the frame, not into it.
    setDocument("a|b");
    fromMenu<frmIFrame>(mainWindow->mnuInsertFloatingFrame, "frmIFrame", [](frmIFrame& d) { d.cmdOk->click(); });
    EXPECT_EQ(text(), "a<iframe frameborder=\"0\"></iframe>b");
    // The caret lands after the end tag.
    EXPECT_EQ(caret(), int(QString("a<iframe frameborder=\"0\"></iframe>").size()));

    setDocument("|");
    fromMenu<frmIFrame>(mainWindow->mnuInsertFloatingFrame, "frmIFrame", [](frmIFrame& d) { d.cmdCancel->click(); });
    EXPECT_EQ(text(), "");
}

TEST_F(FrameDialogsTest, EditedInlineFrameKeepsFrameOnlyAttributesAfterItsBorder) {
    // The tag name and SRC are lowercased. bordercolor, noresize and spacing have no iframe field
    // and are written after frameborder, in their order.
    editTag<frmIFrame>("<IFRAME bordercolor=red SRC=\"x.htm\" noresize marginheight=4 spacing=2 frameborder=1|>",
                       "frmIFrame", [](frmIFrame& d) {
                           EXPECT_EQ(d.txtSrc->text(), "x.htm");
                           EXPECT_EQ(d.txtMarginHeight->text(), "4");
                           EXPECT_TRUE(d.chkBorder->isChecked());
                           // Backspace removes the "4", so the typed "7" replaces it.
                           QTest::keyClick(d.txtMarginHeight, Qt::Key_Backspace);
                           type(d.txtMarginHeight, "7");
                           d.cmdOk->click();
                       });
    EXPECT_EQ(text(),
              "<iframe src=\"x.htm\" marginheight=\"7\" frameborder=\"1\" bordercolor=\"red\" noresize spacing=\"2\">");

    editTag<frmIFrame>("<iframe frameborder=no|>", "frmIFrame", [](frmIFrame& d) {
        // "no" clears the box, and it is written back as "0".
        EXPECT_FALSE(d.chkBorder->isChecked());
        d.cmdOk->click();
    });
    EXPECT_EQ(text(), "<iframe frameborder=\"0\">");
}

}  // namespace
}  // namespace kavrin::test
