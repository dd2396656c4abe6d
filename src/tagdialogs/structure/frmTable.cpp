/*
 * Builds the dialog that writes an HTML table start tag, and for a new table its rows, from fields
 * on two tabbed pages: Basic (size, alignment, frame, rules, spacing, border, background colour)
 * and Internet Explorer (background image and border colours). The constructor lays out the
 * widgets, binds each field to its attribute name and, when asked for a preview, makes every
 * change redraw a page in an embedded browser. prepareLoad resets the tabs and hides the row and
 * column fields while a tag is edited, and afterLoad redraws once after the fields are filled.
 * cmdOk_Click checks the grid size, inserts the markup and closes the dialog.
 */
#include "tagdialogs/structure/frmTable.h"

#include <QFile>
#include <QHBoxLayout>
#include <QStyle>
#include <QUrl>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "documents/fileops.h"
#include "platform/forms/msgbox.h"
#include "platform/files/ownfiles.h"
#include "platform/system/screen.h"
#include "platform/web/webbrowser.h"
#include "tagdialogs/structure/tablebuilder.h"
#include "tagdialogs/tagparse.h"

namespace kavrin {

namespace {

// Pairs of a description and its patterns, each part separated by '|'; the last pair lets any file
// be picked.
const QString kImageFilter =
    QStringLiteral("Images (*.gif;*.jpg;*.jpeg;*.png)|*.gif;*.jpg;*.jpeg;*.png|All Files (*.*)|*.*");

// Every number field gets the same fixed width, 855 twips through twipsToPixels, so the up-down
// buttons beside them line up.
QLineEdit* numberField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setFixedWidth(twipsToPixels(855));
    return field;
}

// Colour fields are wider than number fields (1095 twips) and are sized through sizedField rather
// than a fixed width.
QLineEdit* colorField(QWidget* parent) { return sizedField(parent, 1095); }

}  // namespace

frmTable::frmTable(QWidget* parent) : frmTable(parent, false) {}

// Only the frmTableIe subclass passes true; otherwise webBrowser stays null and every later use of
// it is skipped.
frmTable::frmTable(QWidget* parent, bool withPreview)
    : TagDialog(QStringLiteral("table"), QStringLiteral("Table"), parent) {
    setObjectName(QStringLiteral("frmTable"));

    // Tab 0 of area.tabs shows fraBasic and any other tab shows fraIe (see tbsMain_Click); the
    // preview, if any, goes into area.columns beside them.
    const TabbedArea area = addTabbedArea();
    QWidget* const content = area.content;
    tbsMain = area.tabs;

    // ---- Basic: two columns of fields ----
    fraBasic = new QFrame(content);
    fraBasic->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* basic = fieldGrid(fraBasic);

    lblRows = new QLabel(QStringLiteral("Rows"), fraBasic);
    txtNumRows = numberField(fraBasic);
    updRows = new UpDown(fraBasic);
    lblCols = new QLabel(QStringLiteral("Columns"), fraBasic);
    txtNumCols = numberField(fraBasic);
    updCols = new UpDown(fraBasic);
    txtWidth = numberField(fraBasic);
    updWidth = new UpDown(fraBasic);
    txtHeight = numberField(fraBasic);
    updHeight = new UpDown(fraBasic);
    cboAlign = choiceBox({"", "left", "center", "right", "bleedleft", "bleedright", "justify"}, fraBasic);
    txtBackColor = colorField(fraBasic);
    lblBack = colorSwatch(fraBasic);
    cmdBackColor = colorButton(QStringLiteral("Select Color"), fraBasic);
    cboFrame = choiceBox({"", "above", "below", "border", "box", "hsides", "lhs", "rhs", "vsides", "void"}, fraBasic);
    cboRules = choiceBox({"", "all", "cols", "groups", "none", "rows"}, fraBasic);
    txtCellPadding = numberField(fraBasic);
    updCellPadding = new UpDown(fraBasic);
    txtCellSpacing = numberField(fraBasic);
    updCellSpacing = new UpDown(fraBasic);
    txtBorder = numberField(fraBasic);
    updBorder = new UpDown(fraBasic);
    chkLableCells = new QCheckBox(QStringLiteral("Label cells"), fraBasic);

    // Each field takes two grid columns, label first, so the left fields use columns 0 and 1 and
    // the right ones 3 and 4.
    auto addField = [&](int row, int column, QLabel* label, QWidget* cell) {
        basic->addWidget(label, row, column);
        basic->addWidget(cell, row, column + 1);
    };
    // Labels made here belong to fraBasic and are not kept as members, since nothing changes them
    // later.
    auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), fraBasic); };
    // Left column.
    addField(0, 0, lblRows, withBeside(fraBasic, txtNumRows, updRows));
    addField(1, 0, label("Table width"), withBeside(fraBasic, txtWidth, updWidth));
    addField(2, 0, label("Table height"), withBeside(fraBasic, txtHeight, updHeight));
    addField(3, 0, label("Horizontal Alignment"), cboAlign);
    addField(4, 0, label("Background Color"), withBeside(fraBasic, txtBackColor, lblBack, cmdBackColor));
    addField(5, 0, label("Frame"), cboFrame);
    addField(6, 0, label("Rules"), cboRules);
    // Right column.
    basic->setColumnMinimumWidth(2, twipsToPixels(240));
    // Column 2 has only a minimum width and nothing in it, so it acts as a gap between the two
    // columns of fields.
    addField(0, 3, lblCols, withBeside(fraBasic, txtNumCols, updCols));
    addField(1, 3, label("Cell padding"), withBeside(fraBasic, txtCellPadding, updCellPadding));
    addField(2, 3, label("Cell spacing"), withBeside(fraBasic, txtCellSpacing, updCellSpacing));
    addField(3, 3, label("Border"), withBeside(fraBasic, txtBorder, updBorder));
    // The check box spans both grid columns of the right side, under Border, since it has no label
    // of its own.
    basic->addWidget(chkLableCells, 4, 3, 1, 2);
    // Row 7 lies below the last field row (6) and takes all spare height, keeping the fields at
    // the top of the frame.
    basic->setRowStretch(7, 1);

    // ---- Advanced ----
    fraIe = new QGroupBox(QStringLiteral("Internet Explorer"), content);
    auto* advanced = fieldGrid(fraIe);
    txtSrc = new QLineEdit(fraIe);
    txtSrc->setMinimumWidth(twipsToPixels(2895));
    cmdBrowse = new QToolButton(fraIe);
    cmdBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdBrowse->setToolTip(QStringLiteral("Browse"));
    txtBorderColor = colorField(fraIe);
    lblBorder = colorSwatch(fraIe);
    cmdBorderColor = colorButton(QStringLiteral("Select Color"), fraIe);
    txtBorderLight = colorField(fraIe);
    lblBorderLight = colorSwatch(fraIe);
    cmdBorderLight = colorButton(QStringLiteral("Select Color"), fraIe);
    txtBorderDark = colorField(fraIe);
    lblBorderDark = colorSwatch(fraIe);
    cmdBorderDark = colorButton(QStringLiteral("Select Color"), fraIe);
    // Each pair is a label text and the widget beside it; addLabelledRows lays them out top to
    // bottom in this order.
    const std::pair<const char*, QWidget*> advancedRows[] = {
        {"Background Image", withBeside(fraIe, txtSrc, cmdBrowse)},
        {"Border Color", withBeside(fraIe, txtBorderColor, lblBorder, cmdBorderColor)},
        {"Border Light Color", withBeside(fraIe, txtBorderLight, lblBorderLight, cmdBorderLight)},
        {"Border Dark Color", withBeside(fraIe, txtBorderDark, lblBorderDark, cmdBorderDark)},
    };
    // The colour fields on this page use the same swatch-and-button pattern as the background
    // colour on the Basic page.
    addLabelledRows(advanced, fraIe, advancedRows);

    stackPages(area.pages, {fraBasic, fraIe});

    if (withPreview) {
        webBrowser = new WebBrowser(content);
        webBrowser->setObjectName(QStringLiteral("webBrowser"));
        webBrowser->setMinimumSize(twipsToPixels(4200), twipsToPixels(3600));
        // The preview only shows: every keystroke reloads it, and it must never take the
        // keyboard away from the field being typed in.
        webBrowser->setFocusPolicy(Qt::NoFocus);
        // Both the wrapper widget and the engine view inside it have to refuse focus; the view
        // would otherwise take it when clicked.
        webBrowser->view()->setFocusPolicy(Qt::NoFocus);
        webBrowser->view()->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
        area.columns->addWidget(webBrowser, 1);
    }

    addButtonRow();
    // Labels and colour swatches are left out of the chain; the list moves through the Basic page,
    // then the Internet Explorer page, and ends at OK and Cancel.
    setTabChain({tbsMain, txtNumRows, txtNumCols, txtWidth, txtHeight, cboAlign, txtBackColor, cmdBackColor, cboFrame,
                 cboRules, txtCellPadding, txtCellSpacing, txtBorder, chkLableCells, txtSrc, cmdBrowse,
                 txtBorderColor, cmdBorderColor, txtBorderLight, cmdBorderLight, txtBorderDark, cmdBorderDark, cmdOk,
                 cmdCancel});

    // ---- Attributes, in the order they are written ----
    attributeFields_ = {
        {QStringLiteral("width"), txtWidth, nullptr},
        {QStringLiteral("height"), txtHeight, nullptr},
        {QStringLiteral("align"), nullptr, cboAlign},
        {QStringLiteral("cellpadding"), txtCellPadding, nullptr},
        {QStringLiteral("cellspacing"), txtCellSpacing, nullptr},
        {QStringLiteral("border"), txtBorder, nullptr},
        {QStringLiteral("frame"), nullptr, cboFrame},
        {QStringLiteral("rules"), nullptr, cboRules},
        {QStringLiteral("bgcolor"), txtBackColor, nullptr},
        {QStringLiteral("bordercolor"), txtBorderColor, nullptr},
        {QStringLiteral("bordercolorlight"), txtBorderLight, nullptr},
        {QStringLiteral("bordercolordark"), txtBorderDark, nullptr},
    };
    // These bindings fill the fields from an edited tag. "background" is bound here but is not in
    // attributeFields_, so addTableAttributes never writes it; updatePreview adds it itself after
    // rewriting its path.
    bindText(QStringLiteral("width"), txtWidth);
    bindText(QStringLiteral("height"), txtHeight);
    bindText(QStringLiteral("align"), cboAlign);
    bindText(QStringLiteral("cellpadding"), txtCellPadding);
    bindText(QStringLiteral("cellspacing"), txtCellSpacing);
    bindText(QStringLiteral("border"), txtBorder);
    bindText(QStringLiteral("frame"), cboFrame);
    bindText(QStringLiteral("rules"), cboRules);
    bindColor(QStringLiteral("bgcolor"), txtBackColor, lblBack);
    bindColor(QStringLiteral("bordercolor"), txtBorderColor, lblBorder);
    bindColor(QStringLiteral("bordercolorlight"), txtBorderLight, lblBorderLight);
    bindColor(QStringLiteral("bordercolordark"), txtBorderDark, lblBorderDark);
    bindText(QStringLiteral("background"), txtSrc);

    // Each UpDown steps the number in the field beside it; the rows and columns fields have no
    // attribute and are read only when the table is built.
    bindSpin(updRows, txtNumRows);
    bindSpin(updCols, txtNumCols);
    bindSpin(updWidth, txtWidth);
    bindSpin(updHeight, txtHeight);
    bindSpin(updCellPadding, txtCellPadding);
    bindSpin(updCellSpacing, txtCellSpacing);
    bindSpin(updBorder, txtBorder);

    // Switching tabs swaps which frame is visible; the frames are siblings, not real tab pages.
    connect(tbsMain, &QTabBar::currentChanged, this, [this] { tbsMain_Click(); });
    connect(cmdBackColor, &QToolButton::clicked, this, [this] { cmdBackColor_Click(); });
    connect(cmdBorderColor, &QToolButton::clicked, this, [this] { cmdBorderColor_Click(); });
    connect(cmdBorderLight, &QToolButton::clicked, this, [this] { cmdBorderLight_Click(); });
    connect(cmdBorderDark, &QToolButton::clicked, this, [this] { cmdBorderDark_Click(); });
    connect(cmdBrowse, &QToolButton::clicked, this, [this] { cmdBrowse_Click(); });

    if (webBrowser) {
        for (QLineEdit* field : {txtNumRows, txtNumCols, txtWidth, txtHeight, txtCellPadding, txtCellSpacing,
                                 txtBorder, txtBackColor, txtSrc, txtBorderColor, txtBorderLight, txtBorderDark})
            connect(field, &QLineEdit::textChanged, this, [this] { updatePreview(); });
        // A pick from a list redraws; text typed into a list box waits for the next change.
        for (QComboBox* list : {cboAlign, cboFrame, cboRules})
            connect(list, &QComboBox::activated, this, [this] { updatePreview(); });
    }
}

// The previewing variant; newTableDialog chooses it when the browser and designer are enabled.
frmTableIe::frmTableIe(QWidget* parent) : frmTable(parent, true) { setObjectName(QStringLiteral("frmTableIe")); }

void frmTable::prepareLoad() {
    // Clears the previous table's preview before the fields are filled, so the old drawing does
    // not show while the dialog loads.
    if (webBrowser) webBrowser->Navigate2(QStringLiteral("about:blank"));
    tbsMain->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) emits no change when tab 0 is already current,
    // and the frames must still match it.
    tbsMain_Click();
    // An edited table keeps its rows: the fields that build new ones have no meaning there.
    const bool newTable = !editingTag;
    // Hidden while editing, so the dialog shows only the attributes of the existing tag.
    for (QWidget* w : std::initializer_list<QWidget*>{lblRows, txtNumRows, updRows, lblCols, txtNumCols, updCols,
                                                      chkLableCells})
        w->setVisible(newTable);
}

void frmTable::afterLoad() {
    // The fields filled from the tag have redrawn the preview one by one; the list boxes do not
    // redraw when filled, so one last drawing shows the whole tag.
    if (editingTag) updatePreview();
}

void frmTable::Form_Load() {
    TagDialog::Form_Load();
    (editingTag ? txtWidth : txtNumRows)->setFocus();
}

void frmTable::tbsMain_Click() {
    const bool basic = tbsMain->currentIndex() == 0;
    fraBasic->setVisible(basic);
    fraIe->setVisible(!basic);
}

void frmTable::cmdBackColor_Click() { pickColor(txtBackColor, lblBack); }
void frmTable::cmdBorderColor_Click() { pickColor(txtBorderColor, lblBorder); }
void frmTable::cmdBorderLight_Click() { pickColor(txtBorderLight, lblBorderLight); }
void frmTable::cmdBorderDark_Click() { pickColor(txtBorderDark, lblBorderDark); }

void frmTable::cmdBrowse_Click() { browseFile(txtSrc, QStringLiteral("Select a Background Image"), kImageFilter); }

// Appends each non-empty field in attributeFields_ order; a list box counts with whatever text is
// typed in it. Example: width "100" and align "center" with all else empty give two attributes,
// width first.
void frmTable::addTableAttributes(QString& tag) const {
    for (const AttributeField& f : attributeFields_) {
        const QString text = f.edit ? f.edit->text() : f.combo->currentText();
        if (!text.isEmpty()) tag += attributeText(f.name, text);
    }
}

// One fixed file under tempPath, rewritten on every redraw.
QString frmTable::previewPath() { return tempPath + QStringLiteral("temp.html"); }

void frmTable::updatePreview() {
    if (!webBrowser) return;
    // An edited tag has no row or column fields, so its preview always draws a 2 by 2 table.
    const int rows = editingTag ? 2 : tableCount(txtNumRows->text());
    const int cols = editingTag ? 2 : tableCount(txtNumCols->text());
    QString attributes;
    addTableAttributes(attributes);
    const QString src = txtSrc->text();
    if (!src.isEmpty()) {
        // A picture named relative to the document is found from the document's folder, not
        // from the folder the preview page lies in.
        QString picture = src;
        // Example: src "img/bg.gif" not found as written, with documentFolder "/site/", becomes
        // "/site/img/bg.gif". A document without a folder keeps src unchanged.
        if (!fileExists(picture) && documentFolder.endsWith(QLatin1Char('/'))) picture = documentFolder + src;
        // The preview is shown from the document's folder (below), where an absolute path names
        // the picture in the document's site.
        if (fileExists(picture) && picture.startsWith(u'/'))
            picture = QString::fromLatin1(QUrl::toPercentEncoding(picture, "/"));
        attributes += attributeText(QStringLiteral("background"), picture);
    }
    // When the page cannot be written the preview keeps showing what it showed.
    const QByteArray page = tablePreviewPage(attributes, rows, cols, indentText).toUtf8();
    // The preview file is asked for with mode 0600, so only its owner can read it.
    if (writeOwnFile(previewPath(), page, nullptr, 0600) != OwnWrite::Written) return;
    // Shown as if it stood in the document's folder, it sees the pictures of the document's
    // site and nothing else; a document without a folder gives it none.
    if (!documentFolder.endsWith(QLatin1Char('/'))) return webBrowser->showWorkPage(previewPath());
    // The copy is served under the name documentFolder + "temp.html", so relative names in the
    // page are found from the document's folder.
    webBrowser->showPageCopy(previewPath(), documentFolder + QStringLiteral("temp.html"));
}

void frmTable::cmdOk_Click() {
    const bool labelCells = chkLableCells->isChecked();
    // An edited table gets zero new rows and columns; only its start tag is rebuilt.
    const int rows = editingTag ? 0 : tableCount(txtNumRows->text());
    const int cols = editingTag ? 0 : tableCount(txtNumCols->text());
    // Example: 400 rows by 300 columns make 120,000 cells and the message is shown; the product is
    // taken as long long so the count shown is exact even past the range of int.
    if (!tableGridFits(rows, cols)) {
        msgBox(QStringLiteral("A table of %1 rows and %2 columns would have %3 cells. A table can have at most "
                              "100,000 cells; please choose fewer rows or columns.")
                   .arg(rows)
                   .arg(cols)
                   .arg(static_cast<long long>(rows) * cols),
               vbExclamation, QStringLiteral("Table"));
        // Switches back to the Basic page so the rows field is visible before it takes focus, and
        // selects its text for retyping.
        tbsMain->setCurrentIndex(0);
        txtNumRows->setFocus();
        txtNumRows->selectAll();
        return;
    }
    // The start tag from buildStartTag is followed by the markup tableRows produces, then the
    // dialog closes.
    insertStartTag(buildStartTag() + tableRows(rows, cols, labelCells, indentText));
    unload();
}

Form* newTableDialog(QWidget* owner) {
    if (enableBrowserAndDesigner) return new frmTableIe(owner);
    return new frmTable(owner);
}

// Builds the dialog for the current owner and runs it modally.
void showTableDialog() { runModal(newTableDialog(dialogOwner())); }

}  // namespace kavrin
