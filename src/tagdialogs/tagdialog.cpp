/*
 * Provides the widget helpers every tag dialog uses and a TagDialog base that lays fields out in a
 * grid, ties each field to an attribute name, fills the fields from the tag being edited and
 * writes a start tag back on OK. Form_Load clears what an earlier load kept and runs prepareLoad.
 * It then offers each edited attribute first to loadAttribute, then to the binding of that name,
 * and keeps it in extraAttributes when neither takes it, and ends with afterLoad. buildStartTag
 * walks the bindings in the order the bind calls made them, so that order is the order attributes
 * are written. The button row must be added, by finishLayout or addButtonRow, after the fields,
 * because it also fixes the window's size.
 */
#include "tagdialogs/tagdialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QVBoxLayout>

#include <limits>

#include "documents/colouring/colorops.h"
#include "documents/fileops.h"
#include "documents/globals.h"
#include "documents/inserthtml.h"
#include "mainwindow/mdiMain.h"
#include "platform/forms/commondialog.h"
#include "platform/forms/dialogsize.h"
#include "platform/system/screen.h"
#include "tagdialogs/frmColor.h"
#include "tagdialogs/tagparse.h"

namespace kavrin {

namespace {

constexpr int kSwatchDesignColor = 0xC0C0C0;
constexpr int kOpenFlags = cdlOFNLongNames | cdlOFNFileMustExist | cdlOFNHideReadOnly;  // &H201004

// Paints four 7-pixel squares in a 2 by 2 grid starting at 1,1: i % 2 picks the column and i / 2
// the row, so i = 3 lands at 8,8. The 13 by 13 outline then frames the squares, which together
// cover pixels 1 to 14.
QIcon paletteIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor colors[] = {QColor(0xE0, 0x30, 0x30), QColor(0x30, 0xA0, 0x30), QColor(0x30, 0x50, 0xE0),
                             QColor(0xF0, 0xC0, 0x20)};
    for (int i = 0; i < 4; ++i) {
        p.fillRect(1 + (i % 2) * 7, 1 + (i / 2) * 7, 7, 7, colors[i]);
    }
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(1, 1, 13, 13);
    return QIcon(pixmap);
}

}  // namespace

// ---- Small pieces ---------------------------------------------------------------------------------

UpDown::UpDown(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Looping over the addresses of the two member pointers lets one body create both buttons;
    // comparing the address with &upButton picks the arrow. Auto-repeat makes a held button click
    // again and again, so UpClick or DownClick keeps firing while it is held.
    for (QToolButton** button : {&upButton, &downButton}) {
        *button = new QToolButton(this);
        (*button)->setArrowType(button == &upButton ? Qt::UpArrow : Qt::DownArrow);
        (*button)->setFixedSize(16, 11);
        (*button)->setAutoRepeat(true);
        (*button)->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(*button);
    }
    connect(upButton, &QToolButton::clicked, this, &UpDown::UpClick);
    connect(downButton, &QToolButton::clicked, this, &UpDown::DownClick);
}

// The lambda holds field, min and max by value, and both connections use owner as their context,
// so they end when owner is destroyed. With min 0 and max 10: "abc" plus Up gives 1, "10" plus Up
// stays 10, and "50" plus Down gives 10, because the result is clamped rather than the starting
// value.
void bindRangedSpin(QObject* owner, UpDown* arrows, QLineEdit* field, int min, int max) {
    auto step = [field, min, max](int by) {
        bool ok = false;
        int value = field->text().trimmed().toInt(&ok);
        if (!ok) value = min;
        field->setText(QString::number(std::clamp(value + by, min, max)));
    };
    QObject::connect(arrows, &UpDown::UpClick, owner, [step] { step(1); });
    QObject::connect(arrows, &UpDown::DownClick, owner, [step] { step(-1); });
}

// QPlainTextEdit does not inherit QTextEdit, so each needs its own test. Any other widget type
// gives "", so a binding to such a widget never writes its attribute.
QString fieldText(const QWidget* field) {
    if (auto* edit = qobject_cast<const QLineEdit*>(field)) return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(field)) return combo->currentText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(field)) return plain->toPlainText();
    if (auto* rich = qobject_cast<const QTextEdit*>(field)) return rich->toPlainText();
    return {};
}

void liftLengthLimits(QWidget* window) {
    // Qt's line edits cut everything past 32,767 characters by default, silently, also what a
    // program puts into them: a long data: address would lose its end at an unchanged OK. A
    // limit a dialog chose itself stays.
    constexpr int kQtDefaultMaxLength = 32767;
    // findChildren searches the whole tree by default, so the line edits inside editable combo
    // boxes are reached as well.
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        if (edit->maxLength() == kQtDefaultMaxLength) edit->setMaxLength(std::numeric_limits<int>::max());
}

void setFieldText(QWidget* field, const QString& text) {
    // The limits are lifted before the text goes in, so text longer than Qt's default limit that
    // is set here keeps its end.
    if (field) liftLengthLimits(field->window());
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(field)) combo->setEditText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(field)) rich->setPlainText(text);
}

// Red sits in bits 0 to 7, green in 8 to 15 and blue in 16 to 23. For example, 0x0080FF gives red
// 255, green 128 and blue 0.
QColor qtColor(int color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

void setSwatchColor(QLabel* swatch, int color) {
    if (!swatch) return;
    // Dropping everything above bit 23 keeps the stored property and the painted colour in
    // agreement; -1, for example, becomes 0xFFFFFF.
    color &= 0xFFFFFF;
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, qtColor(color));
    swatch->setPalette(palette);
    // This property is what swatchColor reads back. The palette alone could not give the int back.
    swatch->setProperty("swatchColor", color);
}

// A null swatch, or one whose colour was never set, gives 0, because an invalid QVariant converts
// to 0.
int swatchColor(const QLabel* swatch) { return swatch ? swatch->property("swatchColor").toInt() : 0; }

QComboBox* choiceBox(const QStringList& items, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->addItems(items);
    // NoInsert keeps typed text out of the list, so the list only ever offers the values given
    // here.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // What the user types is written as typed: no completion from the list.
    combo->setCompleter(nullptr);
    // Clearing both the index and the edit text makes the box start empty instead of on its first
    // item.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    combo->setMinimumWidth(twipsToPixels(1695));
    return combo;
}

QLabel* colorSwatch(QWidget* parent) {
    auto* swatch = new QLabel(parent);
    swatch->setAutoFillBackground(true);
    swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
    swatch->setFixedSize(twipsToPixels(495), twipsToPixels(285));
    setSwatchColor(swatch, kSwatchDesignColor);
    return swatch;
}

QToolButton* colorButton(const QString& toolTip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    // The icon is painted once and shared by every colour button. The first call must come after
    // the application object exists, since painting a QPixmap needs one.
    static const QIcon icon = paletteIcon();
    button->setIcon(icon);
    button->setToolTip(toolTip);
    return button;
}

void setDigitsOnly(QLineEdit* field) {
    // The validator is parented to the field, so it goes with the field. The pattern accepts empty
    // text, so the field can still be cleared.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
}

// ---- The dialog model ---------------------------------------------------------------------------------

TagDialog::TagDialog(const QString& elementName, const QString& caption, QWidget* parent)
    : Form(parent), element(elementName) {
    // The flags give a title bar with only a close button, so the window cannot be minimised or
    // maximised.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setCaption(caption);

    // This vertical layout holds the field grid and, later, the button row. addButtonRow and
    // keepTitleWhole cast layout() to this type.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(twipsToPixels(150), twipsToPixels(150), twipsToPixels(150), twipsToPixels(150));
    outer->setSpacing(twipsToPixels(180));
    grid_ = new QGridLayout();
    grid_->setHorizontalSpacing(twipsToPixels(90));
    grid_->setVerticalSpacing(twipsToPixels(75));
    outer->addLayout(grid_);

    // OK and Cancel have no place in a layout until addButtonRow puts them in the row at the foot.
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* button : {cmdOk, cmdCancel}) button->setMinimumWidth(twipsToPixels(1095));
    // The lambdas call the virtual cmdOk_Click, so a dialog's override runs on a click.
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// The buddy lets a mnemonic in the caption move focus to the field. Both addRow overloads share
// rows_, so rows are stacked in call order. When widgets sit beside the field, the field gets
// stretch 1 so that it takes the spare width.
void TagDialog::addRow(const QString& label, QWidget* field, QWidget* beside1, QWidget* beside2) {
    auto* caption = new QLabel(label, this);
    caption->setBuddy(field);
    grid_->addWidget(caption, rows_, 0);
    if (!beside1 && !beside2) {
        grid_->addWidget(field, rows_, 1);
    } else {
        auto* row = new QHBoxLayout();
        row->setSpacing(twipsToPixels(60));
        row->addWidget(field, 1);
        if (beside1) row->addWidget(beside1);
        if (beside2) row->addWidget(beside2);
        grid_->addLayout(row, rows_, 1);
    }
    ++rows_;
}

// The field goes in column 1 and column 0 stays empty, so the field lines up under the labelled
// fields.
void TagDialog::addRow(QWidget* field) { grid_->addWidget(field, rows_++, 1); }

void TagDialog::finishLayout() {
    addButtonRow();

    // Tab goes through the fields in the order they were made, then OK and Cancel.
    tabChain_.clear();
    // Only widgets whose parent is the dialog itself are collected, so fields nested in a page or
    // group are not in this chain. Labels drop out because their focus policy lacks TabFocus.
    // Form_Load later focuses the first widget of this chain.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != cmdOk && child != cmdCancel && (child->focusPolicy() & Qt::TabFocus)) tabChain_ << child;
    tabChain_ << cmdOk << cmdCancel;
    setTabChain(tabChain_);
}

// Each call makes a new row and spacer and stores them for keepTitleWhole, so a dialog calls this
// once: through finishLayout or directly. SetFixedSize pins the window to its layout's size hint.
void TagDialog::addButtonRow(QWidget* left) {
    auto* buttons = new QHBoxLayout();
    if (left) buttons->addWidget(left, 0, Qt::AlignBottom);
    titleRoom_ = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    buttons->addSpacerItem(titleRoom_);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    buttonRow_ = buttons;
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    keepTitleWhole();
}

void TagDialog::keepTitleWhole() {
    if (!titleRoom_ || !buttonRow_) return;
    // The layout fixes the window at the size its contents ask for, which would undo any
    // minimum width set from outside; so the gap beside OK and Cancel asks for the width the
    // frame needs to show the whole caption.
    titleRoom_->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    // Without invalidating, sizeHint would return the width cached before the spacer changed.
    buttonRow_->invalidate();
    const QMargins outer = layout()->contentsMargins();
    const int others = buttonRow_->sizeHint().width();
    const int room = qMax(0, titleFitWidth(windowTitle()) - outer.left() - outer.right() - others);
    titleRoom_->changeSize(room, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    buttonRow_->invalidate();
}

void TagDialog::changeEvent(QEvent* event) {
    Form::changeEvent(event);
    // A later setCaption, such as the image dialog's zoom caption, arrives here and widens the row
    // again.
    if (event->type() == QEvent::WindowTitleChange) keepTitleWhole();
}

void TagDialog::setTabChain(const QVector<QWidget*>& chain) {
    // Each pair of neighbours is linked, so n widgets make n - 1 links; a chain of fewer than two
    // does nothing.
    for (int i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

// The area takes grid row 0, column 0 directly without counting rows_, so a tabbed dialog does not
// use addRow for it. Tab 0 is "Basic" and tab 1 is "Advanced". The bar only draws the tabs; the
// dialog shows and hides the pages itself.
TagDialog::TabbedArea TagDialog::addTabbedArea() {
    TabbedArea area;
    area.content = new QWidget(this);
    area.columns = new QHBoxLayout(area.content);
    area.columns->setContentsMargins(0, 0, 0, 0);
    area.columns->setSpacing(twipsToPixels(150));
    auto* tabArea = new QVBoxLayout();
    tabArea->setSpacing(0);
    area.columns->addLayout(tabArea);

    area.tabs = new QTabBar(area.content);
    area.tabs->addTab(QStringLiteral("Basic"));
    area.tabs->addTab(QStringLiteral("Advanced"));
    area.tabs->setDrawBase(true);
    tabArea->addWidget(area.tabs, 0, Qt::AlignLeft);
    area.pages = new QGridLayout();
    tabArea->addLayout(area.pages);
    tabArea->addStretch(1);
    grid_->addWidget(area.content, 0, 0);
    return area;
}

// Every page goes into the same cell, so the pages overlap, and the dialog keeps one of them
// visible at a time.
void TagDialog::stackPages(QGridLayout* pages, std::initializer_list<QWidget*> list) {
    // The tab decides which page shows; the space stays the same whichever it is.
    for (QWidget* page : list) {
        QSizePolicy policy = page->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        page->setSizePolicy(policy);
        pages->addWidget(page, 0, 0);
    }
}

void TagDialog::bindText(const QString& attribute, QWidget* field) {
    // Names are stored in lower case and bindingFor compares lower-case names, so attributes match
    // whatever their case in the tag. When two bindings share a name, only the first is ever
    // filled, but both are written.
    bindings_.push_back({attribute.toLower(), Kind::Text, field, nullptr, ColorHash::AsTyped, {}});
}

void TagDialog::bindFlag(const QString& word, QCheckBox* box) {
    bindings_.push_back({word.toLower(), Kind::Flag, box, nullptr, ColorHash::AsTyped, {}});
}

void TagDialog::bindColor(const QString& attribute, QLineEdit* field, QLabel* swatch, ColorHash hash) {
    bindings_.push_back({attribute.toLower(), Kind::Color, field, swatch, hash, {}});
}

void TagDialog::bindSpin(UpDown* arrows, QLineEdit* field) {
    // The field is the connection's context, so stepping stops when the field is destroyed.
    connect(arrows, &UpDown::UpClick, field, [field] { spinTextBox(field, 1, 0); });
    connect(arrows, &UpDown::DownClick, field, [field] { spinTextBox(field, 0, 0); });
}

void TagDialog::pickColorOnDoubleClick(QWidget* source, QLineEdit* field, QLabel* swatch) {
    // The filter is installed on the dialog, so each source's double-click passes through
    // eventFilter.
    pickerSources_.push_back({source, field, swatch});
    source->installEventFilter(this);
}

bool TagDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The first matching entry wins. Returning true consumes the double-click, so the source
        // widget never sees it. All other events go on to Form.
        for (const PickerSource& p : pickerSources_) {
            if (p.source == watched) {
                pickColor(p.field, p.swatch);
                return true;
            }
        }
    }
    return Form::eventFilter(watched, event);
}

void TagDialog::pickColor(QLineEdit* field, QLabel* swatch) {
    // The picker opens on the colour the field already holds, so OK alone keeps it.
    const QString current = field ? field->text().trimmed() : QString();
    // An empty field sends -1 instead of converting empty text. An empty hexColor after the picker
    // closes marks Cancel.
    frmColor::pick(current.isEmpty() ? -1 : htmlColorToRgb(current));
    if (frmColor::hexColor.isEmpty()) return;
    if (field) field->setText(frmColor::hexColor);
    // setSwatchColor ignores a null swatch, so a field without a swatch still gets its text.
    setSwatchColor(swatch, frmColor::winColor.toInt());
}

// Only a path that begins with "/" is used as the folder; anything else, including "", gives "".
QString TagDialog::pageFolder() { return documentFolder.startsWith(QLatin1Char('/')) ? documentFolder : QString(); }

QString TagDialog::browseFile(QLineEdit* field, const QString& title, const QString& filter) {
    CommonDialog dialog;
    dialog.owner = this;
    dialog.initDir = pageFolder();
    dialog.dialogTitle = title;
    dialog.filter = filter;
    dialog.flags = kOpenFlags;
    // showOpen returns false on Cancel, and the field is left as it was.
    if (!dialog.showOpen()) return {};
    // The dialog gives a name that is not UTF-8 as it shows it: the address names the file's own
    // bytes, or none when several files show alike.
    QString path = fileOfChosenName(dialog.fileName, QStringLiteral("used"), title);
    if (path.isEmpty()) return {};
    // Backslashes become slashes before relativePathTo, so the field holds an address with forward
    // slashes. The caller gets the full path, not the relative one.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    field->setText(relativePathTo(path));
    return path;
}

TagDialog::Binding* TagDialog::bindingFor(const QString& lowerName) {
    for (Binding& b : bindings_)
        if (b.attribute == lowerName) return &b;
    return nullptr;
}

void TagDialog::fill(const TagAttribute& attribute) {
    // An attribute without a name is dropped and is not even kept in extraAttributes.
    if (attribute.name.isEmpty()) return;
    // The dialog's own loadAttribute sees each attribute before the bindings, so it can claim
    // names that are also bound.
    if (loadAttribute(attribute)) return;
    Binding* b = bindingFor(attribute.name.toLower());
    if (!b) {
        // Attributes nothing takes are added in the order they appear in the tag and are written
        // back after all bound ones.
        extraAttributes += keptAttributeText(attribute);
        return;
    }
    switch (b->kind) {
    case Kind::Flag:
        // A flag's value is ignored: any occurrence of the word checks the box.
        if (auto* box = qobject_cast<QCheckBox*>(b->field)) box->setChecked(true);
        break;
    case Kind::Color:
        // The swatch changes only for a non-empty value. The case then falls through, so the field
        // text is set as for a text binding.
        if (!attribute.value.isEmpty()) setSwatchColor(b->swatch, htmlColorToRgb(attribute.value));
        [[fallthrough]];
    case Kind::Text:
        setFieldText(b->field, attribute.value);
        // The name is kept as spelled in the tag, so a bare attribute whose field stays empty is
        // written back bare. A later occurrence with a value clears it.
        b->keptBare = attribute.bare ? attribute.name : QString();
        break;
    }
}

void TagDialog::Form_Load() {
    // Limits are lifted before any field is filled, so long values from the tag stay whole.
    liftLengthLimits(this);
    // State from an earlier load is cleared so it does not carry into this one.
    extraAttributes.clear();
    for (Binding& b : bindings_) b.keptBare.clear();
    prepareLoad();
    // For a new element no attributes are read, and the fields keep what prepareLoad and the
    // constructor gave them.
    if (editingTag)
        for (const TagAttribute& attribute : editTagAttributes) fill(attribute);
    afterLoad();
    if (!tabChain_.isEmpty()) tabChain_.first()->setFocus();
}

QString TagDialog::buildStartTag() const {
    // For each binding in bind order: a flag writes its lower-case name when checked; text and
    // colour write their value when it is not empty; otherwise a name kept bare is written bare;
    // otherwise nothing. extraAttributes follow the bound attributes, and ">" closes the tag.
    QString tag = QLatin1Char('<') + element;
    for (const Binding& b : bindings_) {
        if (b.kind == Kind::Flag) {
            if (auto* box = qobject_cast<QCheckBox*>(b.field); box && box->isChecked())
                tag += QLatin1Char(' ') + b.attribute;
            continue;
        }
        QString text = fieldText(b.field);
        // Only colour bindings made with HexDigits pass through colorWithHash; AsTyped colours are
        // written as typed.
        if (b.kind == Kind::Color && b.hash == ColorHash::HexDigits) text = colorWithHash(text);
        if (!text.isEmpty()) tag += attributeText(b.attribute, text);
        else if (!b.keptBare.isEmpty()) tag += QLatin1Char(' ') + b.keptBare;
    }
    return tag + extraAttributes + QLatin1Char('>');
}

void TagDialog::insertStartTag(const QString& startTag) {
    // An edited tag is replaced with no end tag and mode 3. A new element uses the dialog's
    // virtual newEndTag and newMode.
    if (editingTag) insertHtml(startTag, QString(), QString(), 3);
    else insertHtml(startTag, newEndTag(), QString(), newMode());
}

void TagDialog::cmdOk_Click() {
    // The tag is built before unload, while the fields still exist.
    insertStartTag(buildStartTag());
    unload();
}

void TagDialog::cmdCancel_Click() { unload(); }

// Enter on an enabled focused button clicks that button. Otherwise it presses OK when
// enterPressesOk is set and OK is enabled. Escape presses Cancel when escapePressesCancel is set.
// Any key not handled goes to Form.
void TagDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a button presses that button, as it always has on this system.
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()); button && button->isEnabled()) {
            event->accept();
            button->click();
            return;
        }
        if (enterPressesOk && cmdOk->isEnabled()) {
            event->accept();
            cmdOk_Click();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (escapePressesCancel) {
            event->accept();
            cmdCancel_Click();
            return;
        }
        break;
    default:
        break;
    }
    Form::keyPressEvent(event);
}

// ---- Showing ------------------------------------------------------------------------------------------

QWidget* dialogOwner() { return mainWindow; }

void runModal(Form* form) {
    // The QPointer becomes null if the form is destroyed during the modal show. isLoaded skips a
    // second unload after OK or Cancel has already unloaded it.
    QPointer<Form> window(form);
    form->showModal();
    if (window && window->isLoaded()) window->unload();
}

QGridLayout* fieldGrid(QWidget* parent) {
    // Uses the same spacing as TagDialog's own grid.
    auto* grid = new QGridLayout(parent);
    grid->setHorizontalSpacing(twipsToPixels(90));
    grid->setVerticalSpacing(twipsToPixels(75));
    return grid;
}

QLineEdit* sizedField(QWidget* parent, int twips) {
    auto* field = new QLineEdit(parent);
    field->setFixedWidth(twipsToPixels(twips));
    return field;
}

// The field and the widgets beside it are moved into the new cell. A null beside widget is
// skipped. The closing stretch keeps them at their natural widths, pushed to the left.
QWidget* withBeside(QWidget* parent, QWidget* field, QWidget* beside1, QWidget* beside2) {
    auto* cell = new QWidget(parent);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(twipsToPixels(60));
    field->setParent(cell);
    row->addWidget(field);
    for (QWidget* w : {beside1, beside2}) {
        if (!w) continue;
        w->setParent(cell);
        row->addWidget(w);
    }
    row->addStretch(1);
    return cell;
}

}  // namespace kavrin
