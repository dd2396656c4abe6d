/*
 * One four-column QStandardItemModel (name, size, type, date) sits under two views stacked in one
 * layout: a tree view for the report, and a list view for small icons and the list. The list view
 * uses the report's selection model, so a selection survives a change of view. The widget filters
 * both views and their viewports, turning presses, moves, releases, double clicks and keys into
 * the owner's std::function callbacks, each checked before it is called. Sorting compares the
 * SortRole data each item carries rather than its text, and fitGrid and fitColumns size the icon
 * grid and the report's columns after the names change.
 */
#include "panes/filelistview.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedLayout>

#include "panes/fileitems.h"
#include "panes/panetree.h"

namespace kavrin {

namespace detail {

FileReportView::FileReportView(FileListView* owner) : QTreeView(owner) {}

// Size, type and date items lack ItemIsEditable, so without this redirect an edit asked on them
// would not open.
bool FileReportView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Only the name is edited in place, from whichever column the edit was asked.
    return QTreeView::edit(index.siblingAtColumn(0), trigger, event);
}

FileIconView::FileIconView(FileListView* owner) : QListView(owner) {}

}  // namespace detail

namespace {

// Turns a Qt key into the Windows code onKeyDown is given; Return and Enter both become 13.
// Letters and digits pass through, because Qt's codes for them are their uppercase ASCII values,
// which the Windows codes share. Any other key gives 0 and never reaches onKeyDown.
int vbKeyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: return 46;
    case Qt::Key_F2: return 113;
    default:
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
        return 0;
    }
}

}  // namespace

FileListView::FileListView(QWidget* parent) : QWidget(parent) {
    model_ = new QStandardItemModel(0, 4, this);
    model_->setHorizontalHeaderLabels({"Name", "Size", "Type", "Modified"});
    // model_->sort compares this role, which addItem and the setters fill per item.
    model_->setSortRole(SortRole);

    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    report_ = new detail::FileReportView(this);
    report_->setModel(model_);
    report_->setRootIsDecorated(false);
    report_->setItemsExpandable(false);
    report_->setUniformRowHeights(true);
    report_->setAllColumnsShowFocus(true);
    report_->setSortingEnabled(false);
    report_->header()->setSectionsClickable(true);
    report_->header()->setStretchLastSection(false);
    report_->header()->resizeSection(0, 110);
    report_->header()->resizeSection(1, 55);
    report_->header()->resizeSection(2, 45);
    report_->header()->resizeSection(3, 110);
    report_->setTextElideMode(Qt::ElideMiddle);
    report_->setIconSize(QSize(16, 16));
    // fittingColumns_ is raised while fitColumns sizes the sections itself. Only other resizes,
    // such as the user dragging a divider, mark the columns as user-sized.
    connect(report_->header(), &QHeaderView::sectionResized, this, [this] {
        if (!fittingColumns_) userSizedColumns_ = true;
    });

    icons_ = new detail::FileIconView(this);
    icons_->setModel(model_);
    icons_->setModelColumn(0);
    // setSelectionModel leaves the replaced model alone, so it is deleted here. From now on, every
    // selection method reads the report's model and holds for both views.
    QItemSelectionModel* own = icons_->selectionModel();
    icons_->setSelectionModel(report_->selectionModel());
    delete own;
    icons_->setViewMode(QListView::ListMode);
    icons_->setWrapping(true);
    icons_->setResizeMode(QListView::Adjust);
    icons_->setUniformItemSizes(false);
    icons_->setIconSize(QSize(16, 16));
    icons_->setSpacing(1);

    // Runs when a name edit is committed. editIndex_ holds the edited row only while
    // onAfterLabelEdit runs, so labelEditRow reports it during that call and -1 after. Returning
    // false leaves the model's text unchanged.
    auto* delegate = new LabelEditDelegate(
        [this](const QModelIndex& index, const QString& text) {
            editIndex_ = QPersistentModelIndex(index.siblingAtColumn(0));
            bool cancel = false;
            if (onAfterLabelEdit) onAfterLabelEdit(cancel, text);
            editIndex_ = QPersistentModelIndex();
            // The owner renames the item itself when it accepts, with its icon and type.
            return false;
        },
        this);
    // Both views get the same delegate, selection mode and edit triggers (the edit key, or a click
    // on a selected item). The filter sits on each view for keys and on its viewport for mouse
    // events.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)}) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
        view->setItemDelegate(delegate);
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        stack_->addWidget(view);
    }
    // Header sections count from 0 and the owner hears 1-based numbers, so a click on Size gives
    // 2.
    connect(report_->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (onColumnClick) onColumnClick(section + 1);
    });
    setView(Report);
}

bool FileListView::eventFilter(QObject* watched, QEvent* event) {
    // Each resize of the report's visible area refits the name column to the new width, unless the
    // user has sized the columns.
    if (watched == report_->viewport() && event->type() == QEvent::Resize) fitColumns(false);
    const bool onViewport = watched == report_->viewport() || watched == icons_->viewport();
    const bool onView = watched == report_ || watched == icons_;
    // A press is remembered only for the left or right button over an item, so a press on empty
    // space or with the middle button never starts a drag.
    if (onViewport && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool onItem = currentView()->indexAt(mouse->position().toPoint()).isValid();
        const bool dragButton = mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton;
        pressButton_ = onItem && dragButton ? mouse->button() : Qt::NoButton;
        pressAt_ = mouse->position().toPoint();
    } else if (onViewport && event->type() == QEvent::MouseMove && pressButton_ != Qt::NoButton) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A drag needs a real move, so a slightly shaky click never moves files.
        if (!(mouse->buttons() & pressButton_)) {
            // Once the pressed button is no longer held, the press is forgotten and no drag can
            // start from it.
            pressButton_ = Qt::NoButton;
        } else if ((mouse->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance() &&
                   !isEditing()) {
            // The item under the press point, not under the pointer now, decides the drag.
            // pressButton_ is cleared first, so one press starts at most one drag.
            const QModelIndex pressed = currentView()->indexAt(pressAt_);
            const int button = vbButton(pressButton_);
            pressButton_ = Qt::NoButton;
            if (pressed.isValid() && isSelected(pressed.row()) && onStartDrag) {
                onStartDrag(button);
                // Returning true keeps this move from the view, so the view does not handle it
                // itself.
                return true;
            }
        }
    } else if (onViewport && event->type() == QEvent::MouseButtonRelease) {
        // Every release ends any pending press, whichever button it was.
        pressButton_ = Qt::NoButton;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        const int button = vbButton(mouse->button());
        const int shift = vbShift(mouse->modifiers());
        // The view finishes its own click first (selection), then the owner hears of it.
        QMetaObject::invokeMethod(this, [this, button, shift, p] {
            if (onMouseUp) onMouseUp(button, shift, p.x(), p.y());
            if (onClick && button == 1) onClick();
        }, Qt::QueuedConnection);
    } else if (onViewport && event->type() == QEvent::MouseButtonDblClick) {
        // A left double click is taken from the view when the owner listens for it, so the view
        // does not handle it. The owner is told after the event returns, and the callback is
        // checked again then.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && onDblClick) {
            QMetaObject::invokeMethod(this, [this] {
                if (onDblClick) onDblClick();
            }, Qt::QueuedConnection);
            return true;
        }
    } else if (onView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = vbKeyCode(key->key());
        // Keys are reported only while no name is being edited. onKeyDown gets the code by
        // reference: setting it to 0 swallows the key, and any other value lets the view handle
        // the key as usual.
        if (code != 0 && onKeyDown && !isEditing()) {
            onKeyDown(code, vbShift(key->modifiers()));
            if (code == 0) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

int FileListView::count() const { return model_->rowCount(); }

// Only the rows go; the view, the sort settings and the column widths stay.
void FileListView::clear() {
    model_->removeRows(0, model_->rowCount());
}

int FileListView::addItem(const QString& name, const QString& iconKey, const QString& sizeText, qint64 size,
                          const QString& typeText, const QString& dateText, const QDateTime& date) {
    // The name item carries its icon key and its lowercased name as sort key, so names sort
    // without regard to case. Only this column is editable.
    auto* nameItem = new QStandardItem(paneImage(iconKey), name);
    nameItem->setData(iconKey, IconKeyRole);
    nameItem->setData(name.toLower(), SortRole);
    nameItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    auto* sizeItem = new QStandardItem(sizeText);
    // Size sorts by byte count and date by QDateTime rather than by their text, so "9KB" comes
    // before "10KB".
    sizeItem->setData(size, SortRole);
    auto* typeItem = new QStandardItem(typeText);
    typeItem->setData(typeText.toLower(), SortRole);
    auto* dateItem = new QStandardItem(dateText);
    dateItem->setData(date, SortRole);
    for (QStandardItem* item : {sizeItem, typeItem, dateItem}) item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    sizeItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    model_->appendRow({nameItem, sizeItem, typeItem, dateItem});
    // The item goes at the end even when the list is sorted; resort or keepInOrder puts it in
    // place.
    return model_->rowCount() - 1;
}

// Rows out of range are ignored.
void FileListView::removeItem(int row) {
    if (row >= 0 && row < count()) model_->removeRow(row);
}

QString FileListView::text(int row) const {
    const QStandardItem* item = model_->item(row, 0);
    return item ? item->text() : QString();
}

// A missing row or column gives an empty string; index 0 gives the name.
QString FileListView::subItem(int row, int index) const {
    const QStandardItem* item = model_->item(row, index);
    return item ? item->text() : QString();
}

QString FileListView::iconKey(int row) const {
    const QStandardItem* item = model_->item(row, 0);
    return item ? item->data(IconKeyRole).toString() : QString();
}

// The name, icon, icon key and both sort keys change together, so sorting and the icon keep
// matching the name. The row stays where it is until keepInOrder moves it, and the grid and
// columns refit because the name's width may have changed.
void FileListView::setItemName(int row, const QString& name, const QString& iconKey, const QString& typeText) {
    QStandardItem* item = model_->item(row, 0);
    if (!item) return;
    item->setText(name);
    item->setIcon(paneImage(iconKey));
    item->setData(iconKey, IconKeyRole);
    item->setData(name.toLower(), SortRole);
    if (QStandardItem* type = model_->item(row, 2)) {
        type->setText(typeText);
        type->setData(typeText.toLower(), SortRole);
    }
    fitGrid();
}

void FileListView::setItemDetails(int row, const QString& sizeText, qint64 size, const QString& dateText,
                                  const QDateTime& date) {
    QStandardItem* sizeItem = model_->item(row, 1);
    QStandardItem* dateItem = model_->item(row, 3);
    // Nothing changes unless both the size and the date items exist.
    if (!sizeItem || !dateItem) return;
    sizeItem->setText(sizeText);
    sizeItem->setData(size, SortRole);
    dateItem->setText(dateText);
    dateItem->setData(date, SortRole);
}

// The first exact, case-sensitive match wins; -1 when there is none.
int FileListView::findText(const QString& name) const {
    for (int row = 0; row < count(); ++row)
        if (text(row) == name) return row;
    return -1;
}

// This reads the shared selection model, so the answer is the same in every view.
bool FileListView::isSelected(int row) const {
    return report_->selectionModel()->isRowSelected(row, QModelIndex());
}

void FileListView::setSelected(int row, bool on) {
    if (row < 0 || row >= count()) return;
    // Rows selects the whole report row, not just the name cell.
    report_->selectionModel()->select(model_->index(row, 0), (on ? QItemSelectionModel::Select
                                                                 : QItemSelectionModel::Deselect) |
                                                                QItemSelectionModel::Rows);
}

// Every row is checked in turn, so the result is in display order.
QList<int> FileListView::selectedRows() const {
    QList<int> rows;
    for (int row = 0; row < count(); ++row)
        if (isSelected(row)) rows << row;
    return rows;
}

int FileListView::selectedItem() const {
    const QModelIndex current = report_->selectionModel()->currentIndex();
    if (current.isValid() && isSelected(current.row())) return current.row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void FileListView::selectOnly(int row) {
    if (row < 0 || row >= count()) return;
    // ClearAndSelect drops every other selected row, and the row also becomes the focused item.
    report_->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                           QItemSelectionModel::Rows);
}

void FileListView::setView(int view) {
    // Values other than 0, 1 and 2 are ignored and leave the view as it was.
    if (view < SmallIcons || view > Report) return;
    view_ = view;
    if (view == Report) {
        stack_->setCurrentWidget(report_);
    } else {
        // Small icons run in rows across; the list runs down in columns.
        icons_->setFlow(view == SmallIcons ? QListView::LeftToRight : QListView::TopToBottom);
        icons_->setWrapping(true);
        // The grid is fitted before the icon view is shown.
        fitGrid();
        stack_->setCurrentWidget(icons_);
    }
}

QAbstractItemView* FileListView::currentView() const {
    return view_ == Report ? static_cast<QAbstractItemView*>(report_) : static_cast<QAbstractItemView*>(icons_);
}

// The cell width is the widest name plus the icon plus 16 pixels, held between 60 and 240. A
// widest name of 150 px with a 16-px icon gives 182. The height is the taller of a text line and
// the icon, plus 4.
void FileListView::fitGrid() {
    const QFontMetrics metrics(icons_->font());
    int widest = 0;
    for (int row = 0; row < count(); ++row) widest = std::max(widest, metrics.horizontalAdvance(text(row)));
    nameWidth_ = widest + icons_->iconSize().width() + 16;
    const int width = std::min(240, nameWidth_);
    icons_->setGridSize(QSize(std::max(60, width), std::max(metrics.height(), icons_->iconSize().height()) + 4));
    // nameWidth_ also bounds the report's name column, so the columns are refitted as after a
    // fill.
    fitColumns(true);
}

void FileListView::fitColumns(bool newContents) {
    QHeaderView* header = report_->header();
    // A fill forgets the user's widths.
    if (newContents) userSizedColumns_ = false;
    // Columns the user has sized stay as they are until the list is filled again.
    if (userSizedColumns_ || count() == 0) return;
    fittingColumns_ = true;
    // Size, type and date show whole and the name takes the rest of the width; names that do
    // not fit are shortened in the middle. A list too narrow even for that scrolls sideways.
    constexpr int kNarrowestNames = 110;
    int others = 0;
    for (int column = 1; column < model_->columnCount(); ++column) {
        // Column widths follow their texts only after a fill; a plain resize keeps them.
        if (newContents) report_->resizeColumnToContents(column);
        others += header->sectionSize(column);
    }
    // Example: a 400-px viewport with 200 px of other columns gives the name 200 px. At 250 px the
    // room is 50, so the name gets min(nameWidth_, 110), e.g. 110, and the report scrolls
    // sideways.
    const int room = report_->viewport()->width() - others;
    header->resizeSection(0, std::max(room, std::min(nameWidth_, kNarrowestNames)));
    fittingColumns_ = false;
}

void FileListView::setSort(int key, bool descending) {
    // Once set, sorting stays on for the life of the list, and resort applies it after each
    // refill.
    sorted_ = true;
    sortKey_ = key;
    descending_ = descending;
    resort();
}

// Does nothing until setSort has been called. model_->sort compares SortRole data, and the
// header's indicator shows the key and direction.
void FileListView::resort() {
    if (!sorted_) return;
    model_->sort(sortKey_, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    report_->header()->setSortIndicatorShown(true);
    report_->header()->setSortIndicator(sortKey_, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

int FileListView::keepInOrder(int row) {
    // A whole sort for each file written would cost a long folder run dear; the other items are
    // in order, so the item's place is found by halving.
    if (!sorted_ || row < 0 || row >= count() || isEditing()) return row;
    auto key = [this](int r) { return model_->item(r, sortKey_)->data(SortRole); };
    auto less = [](const QVariant& a, const QVariant& b) { return QVariant::compare(a, b) == QPartialOrdering::Less; };
    const QVariant mine = key(row);
    const int others = count() - 1;
    // other(i) skips the moving row, so the others are indexed 0 to count()-2 just as they will be
    // once takeRow removes it. That is why target can go straight to insertRow.
    auto other = [&](int i) { return key(i < row ? i : i + 1); };
    // Whether the i-th other item comes before this one, and whether this one comes before it.
    auto comesFirst = [&](int i) { return descending_ ? less(mine, other(i)) : less(other(i), mine); };
    auto comesAfter = [&](int i) { return descending_ ? less(other(i), mine) : less(mine, other(i)); };
    // The binary search finds the first other item that does not come before this one.
    int low = 0;
    for (int high = others; low < high;) {
        const int mid = (low + high) / 2;
        if (comesFirst(mid)) low = mid + 1;
        else high = mid;
    }
    // Among equal items it keeps its place, as the sort does.
    int target = low;
    while (target < others && target < row && !comesAfter(target)) ++target;
    // Example, ascending: others a, b, b, with the moving item at row 3 now keyed "a". low is 0;
    // target steps past the equal "a" to 1 and stops at "b", so the item moves to row 1. Keyed "b"
    // instead, it would walk to 3, its own row, and stay.
    if (target == row) return row;
    // takeRow loses the row's selection and focus, so both are noted first and restored at the new
    // row. NoUpdate moves the focus without changing the selection.
    QItemSelectionModel* selection = report_->selectionModel();
    const bool selected = isSelected(row);
    const bool current = selection->currentIndex().row() == row;
    model_->insertRow(target, model_->takeRow(row));
    if (selected) setSelected(target, true);
    if (current) selection->setCurrentIndex(model_->index(target, 0), QItemSelectionModel::NoUpdate);
    return target;
}

// The shown view gets the current index and focus before the edit, so the editor opens there and
// on the name column.
void FileListView::startLabelEdit(int row) {
    if (row < 0 || row >= count()) return;
    QAbstractItemView* view = currentView();
    const QModelIndex index = model_->index(row, 0);
    view->setCurrentIndex(index);
    view->setFocus();
    view->edit(index);
}

// The persistent index follows its row if rows move while onAfterLabelEdit runs.
int FileListView::labelEditRow() const { return editIndex_.isValid() ? editIndex_.row() : -1; }

// Both views are asked, including the one that is hidden.
bool FileListView::isEditing() const {
    return report_->editing() || icons_->editing();
}

}  // namespace kavrin
