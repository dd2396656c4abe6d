/*
 * Runs the image dialog: img attributes on a "Basic" page and an "Advanced" page behind a tab bar,
 * and a preview column that shows the chosen picture and zooms it on mouse clicks. It binds no
 * fields. Instead, its textAttributes_ table maps names to fields, loadAttribute claims those
 * names plus ISMAP, CONTROLS and an infinite loop, and buildStartTag writes them in a fixed order
 * of its own. The preview goes through img1: loadPicture fills it, showImage resets the zoom to 1
 * and sizes the scroll bars through setZoomView, and repaintPreview hands the zoom and offsets to
 * picImage. afterLoad takes the picture from the file list, from a path held in dialogKind, or
 * from the edited tag's source.
 */
#include "tagdialogs/text/frmImage.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "documents/colouring/colorops.h"
#include "documents/fileops.h"
#include "platform/forms/commondialog.h"
#include "platform/system/screen.h"
#include "tagdialogs/tagparse.h"

namespace kavrin {

namespace {

// Pairs of a shown name and its patterns, separated by bars, with semicolons between the patterns
// of one pair. The main source and LowSrc share it.
const QString kImageFilter =
    QStringLiteral("Images (*.gif;*.jpg;*.jpeg;*.png)|*.gif;*.jpg;*.jpeg;*.png|All Files (*.*)|*.*");
constexpr int kOpenFlags = cdlOFNLongNames | cdlOFNFileMustExist | cdlOFNHideReadOnly;  // &H201004

QToolButton* browseButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("Browse"));
    // The icon comes from the parent's style, so the parent must not be null.
    button->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

QLineEdit* numberField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setFixedWidth(twipsToPixels(735));
    return field;
}

// With stretchField the field takes the spare width. Without it, the field and the beside widget
// keep their natural sizes and the closing stretch pushes them left. Both widgets are moved into
// the cell.
QWidget* fieldWithBeside(QWidget* parent, QWidget* field, QWidget* beside, bool stretchField = true) {
    auto* cell = new QWidget(parent);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(twipsToPixels(60));
    field->setParent(cell);
    beside->setParent(cell);
    row->addWidget(field, stretchField ? 1 : 0);
    row->addWidget(beside);
    if (!stretchField) row->addStretch(1);
    return cell;
}

// A framed picture: sky, a hill and a sun.
void drawPicture(QPainter& p, const QRect& r) {
    // The hill is a triangle from the bottom-left corner up to the centre and down to the
    // bottom-right corner. The sun is a 2 by 2 square near the top right. The frame is drawn last,
    // over the fill.
    p.fillRect(r, QColor(0x80, 0xC0, 0xFF));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x90, 0x30));
    p.drawPolygon(QPolygon({QPoint(r.left(), r.bottom()), QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2),
                            QPoint(r.right(), r.bottom())}));
    p.setBrush(QColor(0xFF, 0xD0, 0x00));
    p.drawRect(r.right() - 3, r.top() + 2, 2, 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    p.drawRect(r);
}

// A word of sample text whose baseline is at `baseline`: a capital, small letters and one
// letter that goes below the line.
void drawWord(QPainter& p, int x, int baseline) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The capital is 6 pixels tall above the baseline, the small letters 4. The descender starts 4
    // above the baseline and runs 6, so it ends 2 pixels below it.
    p.drawRect(x, baseline - 6, 2, 6);       // capital
    p.drawRect(x + 3, baseline - 4, 3, 4);   // small letters
    p.drawRect(x + 7, baseline - 4, 3, 4);
    p.drawRect(x + 11, baseline - 4, 1, 6);  // descender
    p.drawRect(x + 13, baseline - 4, 3, 4);
}

void drawTextLines(QPainter& p, int left, int right) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x90, 0x90, 0x90));
    // Draws five grey bars 2 pixels high at y = 3, 7, 11, 15 and 19.
    for (int y = 3; y <= 19; y += 4) p.drawRect(left, y, right - left, 2);
}

}  // namespace

// Index 1 to 7 follows cboAlignment_Click's numbering; any other index gives a blank white
// picture.
QPixmap frmImage::alignmentPicture(int index) {
    QPixmap pixmap(index == 5 ? 41 : 43, 24);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    // QRect's bottom is top + height - 1, so 5 + 14 - 1 = 18, and center().y() is (5 + 18) / 2 =
    // 11. For index 3 the baseline is 19, so the letters' last row is 18, the picture's bottom.
    // For index 1 the baseline is 16, so the descender ends at 18. For index 7 the baseline is 11,
    // so the capital starts at 5, the picture's top.
    const QRect picture(2, 5, 16, 14);  // top 5, bottom 18, middle 12
    switch (index) {
    case 1:  // absbottom: the text's lowest point level with the picture's bottom
        drawPicture(p, picture);
        drawWord(p, 22, picture.bottom() - 2);
        break;
    case 2:  // absmiddle: the text centred on the picture
        drawPicture(p, picture);
        drawWord(p, 22, picture.center().y() + 3);
        break;
    case 3:  // bottom, baseline: the baseline at the picture's bottom
        drawPicture(p, picture);
        drawWord(p, 22, picture.bottom() + 1);
        break;
    case 4:  // left: the picture at the left, text lines to its right
        drawPicture(p, QRect(2, 3, 16, 14));
        drawTextLines(p, 22, 40);
        break;
    case 5:  // middle: the baseline at the picture's middle
        drawPicture(p, picture);
        drawWord(p, 22, picture.center().y());
        break;
    case 6:  // right: the picture at the right, text lines to its left
        drawPicture(p, QRect(25, 3, 16, 14));
        drawTextLines(p, 2, 20);
        break;
    case 7:  // top, texttop: the text's top level with the picture's top
        drawPicture(p, picture);
        drawWord(p, 22, picture.top() + 6);
        break;
    default:
        break;
    }
    return pixmap;
}

// Builds the Basic page, the Advanced page, the preview column, and the button row with Image1 at
// its left. finishLayout is not called; its search of direct children would miss these nested
// fields, so the tab chain is set here instead.
frmImage::frmImage(QWidget* parent) : TagDialog(QStringLiteral("img"), QStringLiteral("Image"), parent) {
    setObjectName(QStringLiteral("frmImage"));

    const TabbedArea area = addTabbedArea();
    QWidget* const content = area.content;
    tbsMain = area.tabs;

    // ---- Basic ----
    fraImage = new QFrame(content);
    fraImage->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* basic = new QGridLayout(fraImage);
    basic->setHorizontalSpacing(twipsToPixels(90));
    basic->setVerticalSpacing(twipsToPixels(75));
    txtSrc = new QLineEdit(fraImage);
    txtSrc->setMinimumWidth(twipsToPixels(2655));
    cmdBrowse = browseButton(fraImage);
    txtAlt = new QLineEdit(fraImage);
    txtUseMap = new QLineEdit(fraImage);
    chkIsmap = new QCheckBox(QStringLiteral("ISMAP"), fraImage);
    // The leading "" lets the list offer no alignment at all.
    cboAlignment = choiceBox(
        {"", "left", "right", "top", "texttop", "middle", "absmiddle", "bottom", "baseline", "absbottom"}, fraImage);
    imgAlign = new QLabel(fraImage);
    // 43 by 24 is the widest picture alignmentPicture makes.
    imgAlign->setFixedSize(43, 24);
    txtVspace = numberField(fraImage);
    updVspace = new UpDown(fraImage);
    txtHspace = numberField(fraImage);
    updHspace = new UpDown(fraImage);
    txtHeight = numberField(fraImage);
    updHeight = new UpDown(fraImage);
    txtWidth = numberField(fraImage);
    updWidth = new UpDown(fraImage);
    txtBorder = numberField(fraImage);
    updBorder = new UpDown(fraImage);

    auto label = [](const char* text, QWidget* parent) { return new QLabel(QString::fromLatin1(text), parent); };
    basic->addWidget(label("Source", fraImage), 0, 0);
    basic->addWidget(fieldWithBeside(fraImage, txtSrc, cmdBrowse), 0, 1, 1, 4);
    basic->addWidget(label("Alt. text", fraImage), 1, 0);
    basic->addWidget(txtAlt, 1, 1, 1, 4);
    basic->addWidget(label("Use Map", fraImage), 2, 0);
    basic->addWidget(fieldWithBeside(fraImage, txtUseMap, chkIsmap), 2, 1, 1, 4);
    basic->addWidget(label("Align", fraImage), 3, 0);
    basic->addWidget(fieldWithBeside(fraImage, cboAlignment, imgAlign, false), 3, 1, 1, 4);
    // Each row holds a left and a right pair of caption, field and arrows. A null second caption,
    // as on the Border row, leaves the right half empty.
    const std::tuple<const char*, QLineEdit*, UpDown*, const char*, QLineEdit*, UpDown*> pairs[] = {
        {"VSpace", txtVspace, updVspace, "HSpace", txtHspace, updHspace},
        {"Height", txtHeight, updHeight, "Width", txtWidth, updWidth},
        {"Border", txtBorder, updBorder, nullptr, nullptr, nullptr},
    };
    int row = 4;
    for (const auto& [text1, field1, arrows1, text2, field2, arrows2] : pairs) {
        basic->addWidget(label(text1, fraImage), row, 0);
        basic->addWidget(fieldWithBeside(fraImage, field1, arrows1, false), row, 1);
        if (text2) {
            basic->addWidget(label(text2, fraImage), row, 3, Qt::AlignRight);
            basic->addWidget(fieldWithBeside(fraImage, field2, arrows2, false), row, 4);
        }
        ++row;
    }
    // Column 2 is left empty and takes the spare width, which pushes the right-hand pairs to the
    // right edge.
    basic->setColumnStretch(2, 1);
    basic->setRowStretch(row, 1);

    // ---- Advanced: the two older browsers' extras ----
    auto* advancedPage = new QWidget(content);
    auto* advanced = new QVBoxLayout(advancedPage);
    advanced->setContentsMargins(0, 0, 0, 0);
    fraIE = new QGroupBox(QStringLiteral("Internet Explorer"), advancedPage);
    auto* ie = new QGridLayout(fraIE);
    ie->setHorizontalSpacing(twipsToPixels(90));
    ie->setVerticalSpacing(twipsToPixels(75));
    txtDynSrc = new QLineEdit(fraIE);
    cmdDynSrc = browseButton(fraIE);
    cboStart = choiceBox({"fileopen", "mouseover", "fileopen,mouseover"}, fraIE);
    chkControls = new QCheckBox(QStringLiteral("Controls"), fraIE);
    txtLoop = numberField(fraIE);
    chkInfinite = new QCheckBox(QStringLiteral("Infinite"), fraIE);
    txtLoopDelay = numberField(fraIE);
    // Only Loop and Loop Delay are limited to digits; the other number fields take any text.
    setDigitsOnly(txtLoop);
    setDigitsOnly(txtLoopDelay);
    ie->addWidget(label("Dyn Source", fraIE), 0, 0);
    ie->addWidget(fieldWithBeside(fraIE, txtDynSrc, cmdDynSrc), 0, 1);
    ie->addWidget(label("Start", fraIE), 1, 0);
    ie->addWidget(fieldWithBeside(fraIE, cboStart, chkControls, false), 1, 1);
    ie->addWidget(label("Loop", fraIE), 2, 0);
    ie->addWidget(fieldWithBeside(fraIE, txtLoop, chkInfinite, false), 2, 1);
    ie->addWidget(label("Loop Delay", fraIE), 3, 0);
    ie->addWidget(txtLoopDelay, 3, 1);
    advanced->addWidget(fraIE);
    fraNetscape = new QGroupBox(QStringLiteral("Netscape"), advancedPage);
    auto* netscape = new QGridLayout(fraNetscape);
    netscape->setHorizontalSpacing(twipsToPixels(90));
    txtLowsrc = new QLineEdit(fraNetscape);
    cmdLowSrc = browseButton(fraNetscape);
    netscape->addWidget(label("LowSrc", fraNetscape), 0, 0);
    netscape->addWidget(fieldWithBeside(fraNetscape, txtLowsrc, cmdLowSrc), 0, 1);
    advanced->addWidget(fraNetscape);
    advanced->addStretch(1);

    // Both pages share one cell; tbsMain_Click shows one and hides the other.
    stackPages(area.pages, {fraImage, advancedPage});

    // ---- Preview column, out of sight until a picture is shown ----
    fraPreview = new QWidget(content);
    auto* preview = new QGridLayout(fraPreview);
    preview->setContentsMargins(0, 0, 0, 0);
    preview->setSpacing(0);
    picImage = new PictureBox(fraPreview);
    picImage->setFixedSize(twipsToPixels(3045), twipsToPixels(3855));
    picImage->setPicture(&img1);
    HScroll = new QScrollBar(Qt::Horizontal, fraPreview);
    HScroll->setFixedWidth(twipsToPixels(3045));
    VScroll = new QScrollBar(Qt::Vertical, fraPreview);
    VScroll->setFixedHeight(twipsToPixels(3855));
    // The bars start hidden but keep their space, so the preview does not shift when setBar shows
    // them.
    for (QScrollBar* bar : {HScroll, VScroll}) {
        QSizePolicy policy = bar->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        bar->setSizePolicy(policy);
        bar->hide();
    }
    cmdHeightWidth = new QPushButton(QStringLiteral("&Rescale Image Dimentions"), fraPreview);
    // showImage enables the button once a picture is loaded.
    cmdHeightWidth->setEnabled(false);
    preview->addWidget(picImage, 0, 0);
    preview->addWidget(VScroll, 0, 1);
    preview->addWidget(HScroll, 1, 0);
    preview->addItem(new QSpacerItem(0, twipsToPixels(285), QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
    preview->addWidget(cmdHeightWidth, 3, 0, 1, 2, Qt::AlignLeft);
    preview->setRowStretch(4, 1);
    // The column stays hidden until showImage shows it.
    fraPreview->hide();
    area.columns->addWidget(fraPreview, 0, Qt::AlignTop);

    Image1 = new QLabel(this);
    // The crop keeps the framed picture that index 4 draws at 2,3 (16 by 14) plus two white rows
    // below it.
    Image1->setPixmap(alignmentPicture(4).copy(2, 3, 16, 16));
    Image1->setFixedSize(16, 16);
    addButtonRow(Image1);

    // The order is given in full because the fields sit inside pages and groups.
    setTabChain({tbsMain,      txtSrc,    cmdBrowse, txtAlt,      txtUseMap,   chkIsmap,
                 cboAlignment, txtVspace, txtHspace, txtHeight,   txtWidth,    txtBorder,
                 txtDynSrc,    cmdDynSrc, cboStart,  chkControls, txtLoop,     chkInfinite,
                 txtLoopDelay, txtLowsrc, cmdLowSrc, cmdHeightWidth, cmdOk,    cmdCancel});

    // Names are stored in lower case because lookups pass lower-case names. This order does not
    // decide the written order; buildStartTag's own list does.
    textAttributes_ = {
        {QStringLiteral("src"), txtSrc, {}},          {QStringLiteral("lowsrc"), txtLowsrc, {}},
        {QStringLiteral("alt"), txtAlt, {}},          {QStringLiteral("align"), cboAlignment, {}},
        {QStringLiteral("vspace"), txtVspace, {}},    {QStringLiteral("hspace"), txtHspace, {}},
        {QStringLiteral("height"), txtHeight, {}},    {QStringLiteral("width"), txtWidth, {}},
        {QStringLiteral("border"), txtBorder, {}},    {QStringLiteral("dynsrc"), txtDynSrc, {}},
        {QStringLiteral("usemap"), txtUseMap, {}},    {QStringLiteral("start"), cboStart, {}},
        {QStringLiteral("loop"), txtLoop, {}},        {QStringLiteral("loopdelay"), txtLoopDelay, {}},
    };

    bindSpin(updVspace, txtVspace);
    bindSpin(updHspace, txtHspace);
    bindSpin(updHeight, txtHeight);
    bindSpin(updWidth, txtWidth);
    bindSpin(updBorder, txtBorder);
    connect(tbsMain, &QTabBar::currentChanged, this, [this] { tbsMain_Click(); });
    // activated fires only when the user picks an item, not for typed text or text set by code.
    connect(cboAlignment, &QComboBox::activated, this, [this] { cboAlignment_Click(); });
    // toggled also fires for setChecked in loadAttribute, so loading loop=infinite turns the Loop
    // field off.
    connect(chkInfinite, &QCheckBox::toggled, this, [this] { chkInfinite_Click(); });
    connect(cmdBrowse, &QToolButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdDynSrc, &QToolButton::clicked, this, [this] { cmdDynSrc_Click(); });
    connect(cmdLowSrc, &QToolButton::clicked, this, [this] { cmdLowSrc_Click(); });
    connect(picImage, &PictureBox::MouseDown, this,
            [this](int button, int shift, int x, int y) { picImage_MouseDown(button, shift, x, y); });
    connect(HScroll, &QScrollBar::valueChanged, this, [this] { HScroll_Change(); });
    connect(VScroll, &QScrollBar::valueChanged, this, [this] { VScroll_Change(); });
    connect(cmdHeightWidth, &QPushButton::clicked, this, [this] { cmdHeightWidth_Click(); });
}

// ---- Loading ------------------------------------------------------------------------------------

void frmImage::prepareLoad() {
    // The base Form_Load clears keptBare only for bindings, so this table's kept names are cleared
    // here. setCurrentIndex(0) emits currentChanged only when the index changes, so tbsMain_Click
    // is called directly to show the Basic page.
    for (TextAttribute& a : textAttributes_) a.keptBare.clear();
    tbsMain->setCurrentIndex(0);
    tbsMain_Click();
}

frmImage::TextAttribute* frmImage::textAttribute(const QString& lowerName) {
    for (TextAttribute& a : textAttributes_)
        if (a.name == lowerName) return &a;
    return nullptr;
}

const frmImage::TextAttribute* frmImage::textAttribute(const QString& lowerName) const {
    // The non-const lookup changes nothing, so the const version reuses it.
    return const_cast<frmImage*>(this)->textAttribute(lowerName);
}

bool frmImage::loadAttribute(const TagAttribute& attribute) {
    const QString name = attribute.name.toLower();
    // ISMAP and CONTROLS check their boxes whatever their value, and the value is not kept.
    if (name == QLatin1String("ismap")) {
        chkIsmap->setChecked(true);
        return true;
    }
    if (name == QLatin1String("controls")) {
        chkControls->setChecked(true);
        return true;
    }
    // Only the lower-case value "infinite" checks the box; "INFINITE", for example, goes into the
    // Loop field as text.
    if (name == QLatin1String("loop") && attribute.value == QLatin1String("infinite")) {
        chkInfinite->setChecked(true);
        return true;
    }
    TextAttribute* a = textAttribute(name);
    if (!a) return false;
    // Returning true keeps the base from also putting the attribute into extraAttributes. Names
    // not in the table return false and end up there.
    setFieldText(a->field, attribute.value);
    a->keptBare = attribute.bare ? attribute.name : QString();
    return true;
}

void frmImage::afterLoad() {
    // In this mode the picture comes from the file list's selected path, when that callback is set
    // and gives a path.
    if (dialogKind == QLatin1String("Insert image")) {
        const QString full = fileListSelectedPath ? fileListSelectedPath() : QString();
        if (!full.isEmpty()) {
            imagePath = relativePathTo(QString(full).replace(QLatin1Char('\\'), QLatin1Char('/')));
            txtSrc->setText(imagePath);
            // Each place the picture may be found replaces it only when it reads.
            if (fileExists(documentFolder + imagePath)) img1.loadPicture(documentFolder + imagePath);
            if (fileExists(imagePath)) img1.loadPicture(imagePath);
            // The full path is tried last, so when it reads, it wins. This branch fills Height and
            // Width but never calls showImage, so the preview stays hidden.
            img1.loadPicture(full);
            showPictureSize();
        }
        // Only this branch clears the busy state.
        setBusy(false);
        return;
    }
    // Otherwise dialogKind is tried as a file path. When it names an existing file, its relative
    // address becomes the source.
    const bool pathGiven = fileExists(dialogKind);
    if (pathGiven) txtSrc->setText(relativePathTo(QString(dialogKind).replace(QLatin1Char('\\'), QLatin1Char('/'))));
    if (pathGiven || editingTag) previewSource();
}

void frmImage::Form_Load() {
    // The base found no tab chain of its own, since finishLayout was not called, so focus is set
    // here.
    TagDialog::Form_Load();
    txtSrc->setFocus();
}

void frmImage::Form_Unload(int& cancel) {
    (void)cancel;
    // dialogKind is cleared so a later showing does not run in this showing's mode.
    dialogKind.clear();
}

void frmImage::previewSource() {
    const QString src = txtSrc->text();
    if (src.isEmpty()) return;
    // The document folder is tried first, then the source as written. documentFolder is joined
    // with no separator added, so for "pics/a.png" the first try is documentFolder + "pics/a.png".
    QString path = documentFolder + src;
    if (!fileExists(path)) path = src;
    if (!fileExists(path)) return;
    // A file that does not read as a picture shows an empty preview.
    if (!img1.loadPicture(path)) img1.clear();
    // showImage runs whether or not the file read, so the preview column appears either way.
    showImage();
}

void frmImage::showPictureSize() {
    // Without a picture there is no size to give: a height and width of 0 would hide the image.
    if (img1.isEmpty()) return;
    // These fields are set only from a loaded picture.
    txtHeight->setText(trimNumber(img1.heightPixels()));
    txtWidth->setText(trimNumber(img1.widthPixels()));
}

// ---- Fields -------------------------------------------------------------------------------------

void frmImage::tbsMain_Click() {
    const bool basic = tbsMain->currentIndex() == 0;
    fraImage->setVisible(basic);
    // fraIE's parent is the Advanced page, so this shows or hides the whole page together with its
    // two groups.
    fraIE->parentWidget()->setVisible(!basic);
    fraIE->setVisible(!basic);
    fraNetscape->setVisible(!basic);
}

void frmImage::cboAlignment_Click() {
    // The text is trimmed and lowered before matching, so " Middle " matches "middle". Words that
    // share a picture share an index. Unknown text gives 0, which clears the picture.
    const QString t = cboAlignment->currentText().trimmed().toLower();
    int index = 0;
    if (t == QLatin1String("absbottom")) index = 1;
    else if (t == QLatin1String("absmiddle")) index = 2;
    else if (t == QLatin1String("bottom") || t == QLatin1String("baseline")) index = 3;
    else if (t == QLatin1String("left")) index = 4;
    else if (t == QLatin1String("middle")) index = 5;
    else if (t == QLatin1String("right")) index = 6;
    else if (t == QLatin1String("top") || t == QLatin1String("texttop")) index = 7;
    if (index) imgAlign->setPixmap(alignmentPicture(index));
    else imgAlign->clear();
}

// buildStartTag writes the Loop field only while it is enabled.
void frmImage::chkInfinite_Click() { txtLoop->setEnabled(!chkInfinite->isChecked()); }

void frmImage::cmdBrowse_Click() {
    CommonDialog dialog;
    dialog.owner = this;
    dialog.initDir = pageFolder();
    dialog.dialogTitle = QStringLiteral("Select an Image");
    dialog.filter = kImageFilter;
    dialog.flags = kOpenFlags;
    if (!dialog.showOpen()) return;
    const QString chosen = fileOfChosenName(dialog.fileName, QStringLiteral("used"), dialog.dialogTitle);
    // An empty name from fileOfChosenName leaves the fields and preview as they were.
    if (chosen.isEmpty()) return;
    // imagePath keeps the full path with forward slashes, while the field gets the address
    // relative to the document.
    imagePath = QString(chosen).replace(QLatin1Char('\\'), QLatin1Char('/'));
    txtSrc->setText(relativePathTo(imagePath));
    if (img1.loadPicture(imagePath)) showPictureSize();
    else img1.clear();  // an unreadable file shows an empty preview, not the previous picture
    showImage();
}

// The older browsers' sources are written relative to the document like the main source, so
// that they still work when the page is published.
void frmImage::cmdDynSrc_Click() {
    // Uses the base browseFile, which puts the address relative to the document into the field.
    browseFile(txtDynSrc, QStringLiteral("Select a file"), QStringLiteral("Avi files (*.avi)|*.avi|All files (*.*)|*.*"));
}

void frmImage::cmdLowSrc_Click() { browseFile(txtLowsrc, QStringLiteral("Select an Image"), kImageFilter); }

// ---- Preview --------------------------------------------------------------------------------------

void frmImage::setBar(QScrollBar* bar, long long magnified, int inner) {
    // Blocking signals keeps setValue and setRange from firing valueChanged, and so
    // repaintPreview, while the bar is being set up. Each zoom change starts the view at offset 0.
    const QSignalBlocker quiet(bar);
    bar->setValue(0);
    const int overhang = scrollOverhang(magnified, inner);
    // When scrollOverhang gives 0 or less, the bar is hidden and its offset stays 0.
    if (overhang <= 0) {
        bar->hide();
        return;
    }
    bar->setRange(0, overhang);
    // A step that comes out as 0 keeps the bar's previous one.
    if (overhang / 10 > 0) bar->setPageStep(overhang / 10);
    if (overhang / 100 > 0) bar->setSingleStep(overhang / 100);
    bar->show();
}

void frmImage::setZoomView() {
    // The product is taken in long long so that a large picture at a high zoom cannot overflow an
    // int.
    setBar(HScroll, static_cast<long long>(zoomFactor) * img1.widthPixels(), picImage->scaleWidth());
    setBar(VScroll, static_cast<long long>(zoomFactor) * img1.heightPixels(), picImage->scaleHeight());
    // Zoom 3 gives "Image - zoom 1:3". The title change reaches changeEvent, which widens the
    // button row to fit the new caption.
    setCaption(QStringLiteral("Image - zoom 1:") + QString::number(zoomFactor));
    repaintPreview();
}

void frmImage::showImage() {
    fraPreview->show();
    zoomFactor = 1;
    setZoomView();
    cmdHeightWidth->setEnabled(!img1.isEmpty());
}

void frmImage::repaintPreview() {
    // A hidden bar counts as offset 0.
    picImage->setView(zoomFactor, HScroll->isVisible() ? HScroll->value() : 0,
                      VScroll->isVisible() ? VScroll->value() : 0);
}

void frmImage::picImage_MouseDown(int button, int shift, int x, int y) {
    (void)shift;
    (void)x;
    (void)y;
    const int old = zoomFactor;
    // Button 1 zooms in while canZoomIn allows it; button 2 zooms out but never below 1. Any other
    // button changes nothing. The view is rebuilt only on a change, and rebuilding resets both
    // offsets.
    if (button == 1 && canZoomIn(zoomFactor, img1.width(), img1.height())) ++zoomFactor;
    else if (button == 2 && zoomFactor >= 2) --zoomFactor;
    if (zoomFactor != old) setZoomView();
}

void frmImage::HScroll_Change() { repaintPreview(); }
void frmImage::VScroll_Change() { repaintPreview(); }

void frmImage::cmdHeightWidth_Click() {
    // Before a picture is shown there is no size to write; 0 by 0 would hide the image.
    if (img1.isEmpty() || zoomFactor < 1) return;
    // Writes the size as shown at the current zoom. A 120 by 80 picture at zoom 3 gives height 240
    // and width 360.
    txtHeight->setText(trimNumber(static_cast<long long>(img1.heightPixels()) * zoomFactor));
    txtWidth->setText(trimNumber(static_cast<long long>(img1.widthPixels()) * zoomFactor));
}

// ---- OK -------------------------------------------------------------------------------------------

QString frmImage::written(const QString& name) const {
    // The name must be one of the table's lower-case names; any other name writes nothing. A
    // non-empty field writes name and value. An empty field writes the name kept bare, in its
    // original spelling, or nothing.
    const TextAttribute* a = textAttribute(name);
    if (!a) return {};
    const QString text = fieldText(a->field);
    if (!text.isEmpty()) return attributeText(name, text);
    if (!a->keptBare.isEmpty()) return QLatin1Char(' ') + a->keptBare;
    return {};
}

QString frmImage::buildStartTag() const {
    // The source is written even when empty.
    QString tag = QLatin1String("<img src=\"") + quoteAttributeValue(txtSrc->text()) + QLatin1Char('"');
    // This fixed list decides the written order, not the order of textAttributes_.
    for (const char* name : {"lowsrc", "alt", "align", "vspace", "hspace", "height", "width", "border"})
        tag += written(QString::fromLatin1(name));
    const QString map = txtUseMap->text();
    // A map name gets "#" in front when it lacks one, so "map1" is written as "#map1". An empty
    // field falls back to a usemap kept bare.
    if (!map.isEmpty()) tag += attributeText(QStringLiteral("usemap"), map.startsWith(QLatin1Char('#')) ? map : '#' + map);
    else tag += written(QStringLiteral("usemap"));
    if (chkIsmap->isChecked()) tag += QLatin1String(" ISMAP");
    tag += written(QStringLiteral("dynsrc"));
    // Infinite turns the Loop field off, so one loop attribute is written.
    if (chkInfinite->isChecked()) tag += attributeText(QStringLiteral("loop"), QStringLiteral("infinite"));
    else if (txtLoop->isEnabled()) tag += written(QStringLiteral("loop"));
    tag += written(QStringLiteral("loopdelay"));
    tag += written(QStringLiteral("start"));
    if (chkControls->isChecked()) tag += QLatin1String(" controls");
    // Attributes that no field took follow everything this dialog writes.
    return tag + extraAttributes + QLatin1Char('>');
}

}  // namespace kavrin
