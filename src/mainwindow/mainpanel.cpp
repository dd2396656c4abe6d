// The main window's side panel: its layout and splitters, the folder tree, the file list and the
// file commands.
#include <QDir>
#include <cmath>
#include <memory>
#include <QEvent>
#include <QLocale>
#include <QMdiArea>
#include <QStatusBar>
#include <QTabBar>
#include <QWindowStateChangeEvent>

#include "documents/documentwindow.h"
#include "documents/fileops.h"
#include "documents/globals.h"
#include "mainwindow/mdiMain.h"
#include "panes/fileitems.h"
#include "panes/frmMenu.h"
#include "panes/tagdialogcalls.h"
#include "platform/forms/eventwatcher.h"
#include "platform/forms/msgbox.h"
#include "platform/system/screen.h"
#include "platform/files/filenames.h"
#include "platform/files/filewrites.h"
#include "platform/files/settingsstore.h"
#include "platform/files/textfile.h"

namespace kavrin {

namespace {

// Builds and runs the main window's side panel: a tab strip whose tabs switch between a folder
// tree with a file list, two resource trees and a project list, all laid over one another inside a
// fixed-width panel. buildSidePanel makes the widgets and routes their hooks and signals into the
// mdiMain handlers below. picFile_Resize places everything from the panel width and the horizontal
// splitter's top, which the two splitter drags and the twips accessors change. The folder tree
// fills lazily behind placeholder children, and choosing a folder points the FileListBox at it,
// whose PathChange refills the list; the file commands act on the selected rows.
enum NodeKind { RootNode = 1, VolumeNode, FolderNode, PlaceholderNode };

// Document windows the program keeps open at most ("100 windows" with the main window).
constexpr int kMaxDocuments = 99;
// The idle colour of the horizontal splitter: a press turns the bar black, MouseMove moves it only
// while it is black, and MouseUp restores this colour.
const QColor kSplitterColor(0xC0, 0xC0, 0xC0);

// While a spell check runs, clicks in the panes hand the focus to the spelling dialog.
void focusSpellingDialog() {
    // The spelling form is found by its object name or by its class name, whichever matches first;
    // with no such form open nothing happens.
    for (Form* form : Form::forms()) {
        if (form->objectName() == QLatin1String("frmSpell") ||
            QLatin1String(form->metaObject()->className()) == QLatin1String("kavrin::frmSpell")) {
            form->raise();
            form->activateWindow();
            form->setFocus();
            return;
        }
    }
}

// Upper-cases only the first character: "srv" gives "Srv". An empty string comes back unchanged;
// the not-ready message uses this for its title.
QString firstUpper(const QString& text) {
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

// "Str" of a number: non-negative numbers carry a leading blank for the sign.
QString basicStr(int n) { return n >= 0 ? QLatin1Char(' ') + QString::number(n) : QString::number(n); }

// True for the folder itself or any path below it. The appended slash keeps "/a/bc" from counting
// as under "/a". The root "/" is used as it is, so every absolute path counts as under it.
bool isUnder(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/'));
}

// The text after the last dot, lower-cased: "Photo.JPG" gives "jpg". A name without a dot comes
// back whole and lower-cased: "README" gives "readme".
QString lowerExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot >= 0 ? name.mid(dot + 1) : name).toLower();
}

}  // namespace

// ---- Building the panel ----------------------------------------------------------------------

QWidget* mdiMain::buildSidePanel() {
    // The panel starts 200 pixels wide, and that width is also kept in twips so that picFileWidth
    // can hand back the same twips unchanged.
    auto* panel = new SidePanel(this);
    panel->setObjectName(QStringLiteral("picFile"));
    picFile = panel;
    panelWidthTwips_ = pixelsToTwips(200);
    panel->setFixedWidth(200);
    // The horizontal splitter's starting top is held both in twips, for the settings, and in
    // pixels, for picFile_Resize.
    hSplitterTopTwips_ = 3500;
    hSplitterTop_ = twipsToPixels(hSplitterTopTwips_);

    tbsMain = new QTabWidget(panel);
    tbsMain->setObjectName(QStringLiteral("tbsMain"));
    tbsMain->setUsesScrollButtons(false);
    struct Tab {
        const char* key;
        const char* tip;
        const char* image;
    };
    // Each tab carries a key in its tab data, and tbsMain_Click chooses the panes by that key
    // rather than by the tab's position.
    for (const Tab& tab : {Tab{"file", "File Explorer", "file_explorer"}, Tab{"html", "HTML Explorer", "html_explorer"},
                           Tab{"script", "JavaScript Explorer", "script_explorer"},
                           Tab{"project", "Project Explorer", "project_explorer"}}) {
        // Tabs show only an icon, with an empty label and the name as the tip. The page widget
        // stays empty: the panes are children of the panel, placed over the page area by
        // picFile_Resize.
        const int index = tbsMain->addTab(new QWidget(), paneImage(QString::fromLatin1(tab.image)), QString());
        tbsMain->tabBar()->setTabData(index, QString::fromLatin1(tab.key));
        tbsMain->setTabToolTip(index, QString::fromLatin1(tab.tip));
    }
    // currentChanged fires on every switch, by mouse or keyboard, and each switch reaches
    // tbsMain_Click.
    connect(tbsMain, &QTabWidget::currentChanged, this, [this] { tbsMain_Click(); });

    // The panes lie over the tab strip's page area, in the order they are made.
    treMain = new PaneTree(panel);
    treMain->setObjectName(QStringLiteral("treMain"));
    picHSplitter = new SplitterBar(Qt::Horizontal, panel);
    picHSplitter->setObjectName(QStringLiteral("picHSplitter"));
    filList = new FileListView(panel);
    filList->setObjectName(QStringLiteral("filList"));
    treTags = new ResourceTree(panel);
    treTags->setObjectName(QStringLiteral("treTags"));
    treScript = new ResourceTree(panel);
    treScript->setObjectName(QStringLiteral("treScript"));
    txtProjects = new QLineEdit(panel);
    txtProjects->setObjectName(QStringLiteral("txtProjects"));
    picProjectTbr = new QWidget(panel);
    picProjectTbr->setObjectName(QStringLiteral("picProjectTbr"));
    // The toolbar lives inside picProjectTbr. picFile_Resize passes that holder's size to
    // layoutPanel and then only moves it, so the 70 by 26 set next stays its size.
    tbrProjects = new Toolbar(QStringLiteral("tbrProjects"), picProjectTbr);
    picProjectTbr->resize(70, 26);
    lstProjects = new QListWidget(panel);
    lstProjects->setObjectName(QStringLiteral("lstProjects"));
    // Only the file tab's panes start visible, which matches the first tab; tbsMain_Click shows
    // and hides all of them from then on.
    for (QWidget* w : {static_cast<QWidget*>(treTags), static_cast<QWidget*>(treScript),
                       static_cast<QWidget*>(txtProjects), picProjectTbr, static_cast<QWidget*>(lstProjects)})
        w->hide();
    picSplitter = new SplitterBar(Qt::Vertical, panel);
    picSplitter->setObjectName(QStringLiteral("picSplitter"));
    // The band is a child of the main window rather than of the panel, so while the vertical
    // splitter is dragged its outline can move past the panel's right edge. The panel itself
    // changes width only on release.
    splitterBand_ = new QRubberBand(QRubberBand::Line, this);
    splitterBand_->hide();

    // files holds the folder and the filter pattern the list shows. Its PathChange refills the
    // whole list, while FileWrites' written signal updates only the row of a file that was just
    // saved.
    files = new FileListBox(this);
    connect(files, &FileListBox::PathChange, this, &mdiMain::files_PathChange);
    connect(&FileWrites::instance(), &FileWrites::written, this, &mdiMain::fileListFileWritten);

    // The panes call plain callbacks rather than Qt signals; each callback is routed to the
    // handler of the same control name below.
    treMain->onMouseUp = [this](int button, int shift, int x, int y) { treMain_MouseUp(button, shift, x, y); };
    treMain->onLostFocus = [this] { treMain_LostFocus(); };
    treMain->onClick = [this] { treMain_Click(); };
    treMain->onKeySelect = [this] { treMain_KeySelect(); };
    // The handlers report cancel as an int, and any value other than zero becomes true for the
    // tree.
    treMain->onBeforeLabelEdit = [this](bool& cancel) {
        int c = 0;
        treMain_BeforeLabelEdit(c);
        cancel = c != 0;
    };
    treMain->onAfterLabelEdit = [this](bool& cancel, const QString& text, QTreeWidgetItem* node) {
        int c = 0;
        treMain_AfterLabelEdit(c, text, node);
        cancel = c != 0;
    };
    // Expanding a node lists its folders through treMain_Expand; collapsing one may move the
    // selection and the file list onto it.
    connect(treMain, &QTreeWidget::itemExpanded, this, &mdiMain::treMain_Expand);
    connect(treMain, &QTreeWidget::itemCollapsed, this, &mdiMain::treMain_Collapse);

    filList->onDblClick = [this] { filList_DblClick(); };
    filList->onClick = [this] { filList_Click(); };
    filList->onKeyDown = [this](int& keyCode, int shift) { filList_KeyDown(keyCode, shift); };
    filList->onMouseUp = [this](int button, int shift, int x, int y) { filList_MouseUp(button, shift, x, y); };
    filList->onColumnClick = [this](int column) { filList_ColumnClick(column); };
    filList->onAfterLabelEdit = [this](bool& cancel, const QString& text) {
        int c = 0;
        filList_AfterLabelEdit(c, text);
        cancel = c != 0;
    };

    // Both splitters pass the button, the shift state and x, y in their own coordinates. The
    // horizontal bar uses only y and the vertical bar only x.
    picHSplitter->onMouseDown = [this](int b, int s, int x, int y) { picHSplitter_MouseDown(b, s, x, y); };
    picHSplitter->onMouseMove = [this](int b, int s, int x, int y) { picHSplitter_MouseMove(b, s, x, y); };
    picHSplitter->onMouseUp = [this](int b, int s, int x, int y) { picHSplitter_MouseUp(b, s, x, y); };
    picSplitter->onMouseDown = [this](int b, int s, int x, int y) { picSplitter_MouseDown(b, s, x, y); };
    picSplitter->onMouseMove = [this](int b, int s, int x, int y) { picSplitter_MouseMove(b, s, x, y); };
    picSplitter->onMouseUp = [this](int b, int s, int x, int y) { picSplitter_MouseUp(b, s, x, y); };
    panel->onResize = [this] { picFile_Resize(); };

    buildFileListMenu();
    connectTreeCommands();
    connectProjectCommands();
    connectDragAndDrop();

    // The window's own state changes, and clicks on the status bar once it exists.
    auto* watcher = new EventWatcher(this);
    // The watcher filters the main window and, from the first Show on which the status bar exists,
    // the status bar as well. statusWatched, kept inside the mutable lambda, makes that second
    // filter go in only once. Resize and window-state changes reach MDIForm_Resize.
    watcher->watch = [this, watcher, statusWatched = false](QObject* watched, QEvent* event) mutable {
        if (watched == this) {
            if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Resize) MDIForm_Resize();
            // watchDocumentAreaDrops is called on every Show event of the window, not only on the
            // first.
            if (event->type() == QEvent::Show) watchDocumentAreaDrops();
            if (!statusWatched && stbMain && event->type() == QEvent::Show) {
                statusWatched = true;
                stbMain->installEventFilter(watcher);
            }
        } else if (watched == stbMain && event->type() == QEvent::MouseButtonRelease) {
            // While a spell check runs, a click on the status bar gives the focus back to the
            // spelling dialog.
            if (spellCheckRunning) focusSpellingDialog();
        }
    };
    installEventFilter(watcher);
    return panel;
}

void mdiMain::buildFileListMenu() {
    // The file list's right-click menu, which filList_MouseUp enables item by item before popping
    // it up.
    mnuFileList = new QMenu(this);
    mnuFileList->setObjectName(QStringLiteral("mnuFileList"));
    mnuFileListFilters = mnuFileList->addMenu(QStringLiteral("Filter"));
    mnuFileListFilters->setObjectName(QStringLiteral("mnuFileListFilters"));
    // Ten filter slots are made hidden and unnamed. showFileListFilters names and shows as many of
    // them as there are filters, up to numFilters, and each slot reports its own index when
    // clicked.
    for (int i = 0; i < 10; ++i) {
        QAction* item = mnuFileListFilters->addAction(QString());
        item->setObjectName(QStringLiteral("mnuFileListFilter") + QString::number(i));
        item->setCheckable(true);
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, i] { mnuFileListFilter_Click(i); });
        mnuFileListFilter << item;
    }
    mnuFileListView = mnuFileList->addMenu(QStringLiteral("View"));
    mnuFileListView->setObjectName(QStringLiteral("mnuFileListView"));
    const QStringList styles{QStringLiteral("Small Icons"), QStringLiteral("List"), QStringLiteral("Details")};
    for (int i = 0; i < styles.size(); ++i) {
        QAction* item = mnuFileListView->addAction(styles[i]);
        item->setObjectName(QStringLiteral("mnuFileListViewStyle") + QString::number(i));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, i] { mnuFileListViewStyle_Click(i); });
        mnuFileListViewStyle << item;
    }
    // Details, index 2, starts checked; mnuFileListViewStyle_Click moves the check to whichever
    // view is chosen later.
    mnuFileListViewStyle[2]->setChecked(true);
    mnuFileList->addSeparator();
    // "Edit" is the open command: it opens every selected file into a document.
    mnuFileListOpen = mnuFileList->addAction(QStringLiteral("Edit"));
    mnuFileListInsert = mnuFileList->addAction(QStringLiteral("Insert"));
    mnuFileListDelete = mnuFileList->addAction(QStringLiteral("Delete"));
    mnuFileListRename = mnuFileList->addAction(QStringLiteral("Rename"));
    mnuFileListProperties = mnuFileList->addAction(QStringLiteral("Properties"));
    connect(mnuFileListOpen, &QAction::triggered, this, &mdiMain::mnuFileListOpen_Click);
    connect(mnuFileListInsert, &QAction::triggered, this, &mdiMain::mnuFileListInsert_Click);
    connect(mnuFileListDelete, &QAction::triggered, this, &mdiMain::mnuFileListDelete_Click);
    connect(mnuFileListRename, &QAction::triggered, this, &mdiMain::mnuFileListRename_Click);
    connect(mnuFileListProperties, &QAction::triggered, this, &mdiMain::mnuFileListProperties_Click);
}

void mdiMain::showFileListFilters() {
    for (int i = 0; i < mnuFileListFilter.size(); ++i) {
        QAction* item = mnuFileListFilter[i];
        // A slot shows only if a filter exists for it and it is within numFilters. With four
        // filters and numFilters 3, slots 0 to 2 show and slot 3 stays hidden.
        const bool named = i < fileFilters.size() && i < numFilters;
        if (named) item->setText(fileFilters[i].name);
        item->setVisible(named);
        // currentFilter counts from 1: a currentFilter of 2 checks slot 1.
        item->setChecked(named && i == currentFilter - 1);
    }
    // The list stays on the filter the user chose; only a filter that no longer exists falls back.
    if (currentFilter < 1 || currentFilter > fileFilters.size()) currentFilter = 1;
    // After the fallback above, currentFilter - 1 is a valid index whenever fileFilters is not
    // empty.
    if (files && !fileFilters.isEmpty()) files->setPattern(fileFilters[currentFilter - 1].pattern);
}

// Gives an empty path before the file source exists.
QString mdiMain::fileListFolder() const { return files ? files->path() : QString(); }

// Only volume and folder nodes name a folder; the root, a placeholder or no selection at all give
// an empty string.
QString mdiMain::selectedTreeFolder() const {
    QTreeWidgetItem* node = treMain ? treMain->selectedNode() : nullptr;
    const int kind = PaneTree::kind(node);
    return node && (kind == VolumeNode || kind == FolderNode) ? PaneTree::key(node) : QString();
}

// Calls frmMenuInstance only for its effect; the form it returns is not kept.
void mdiMain::loadMenuForm() { frmMenuInstance(); }

// ---- Layout and splitters --------------------------------------------------------------------

void mdiMain::picFile_Resize() {
    // laying_ stops re-entry: setFixedWidth below resizes the panel, which fires onResize and
    // would otherwise lay out again in the middle of this layout.
    if (!picFile || laying_) return;
    laying_ = true;
    // The panel's width is the one it was fixed to, whoever fixed it.
    int w = picFile->maximumWidth() < QWIDGETSIZE_MAX ? picFile->maximumWidth() : picFile->width();
    // Before the window is shown its size is not yet the one the user will see.
    if (isVisible()) {
        // The width is clamped to widestPanel and to at least 4 pixels. With a fixed width of 640
        // and widestPanel at 500, the panel is narrowed to 500.
        const int widest = widestPanel();
        if (w > widest) w = widest;
        if (w < 4) w = 4;
        // The width is set only when it differs, so a layout that changes nothing causes no
        // further resize.
        if (picFile->maximumWidth() != w) picFile->setFixedWidth(w);
    }
    const int h = picFile->height();
    // layoutPanel takes the tab as a number from 1, so the first tab is 1.
    const int tab = tbsMain->currentIndex() + 1;
    const PanelGeometry g = layoutPanel(w, h, hSplitterTop_, tab, txtProjects->sizeHint().height(),
                                        picProjectTbr->size());
    tbsMain->setGeometry(g.tbsMain);
    picSplitter->setGeometry(g.picSplitter);
    picHSplitter->setGeometry(g.picHSplitter);
    lstProjects->setGeometry(g.lstProjects);
    txtProjects->setGeometry(g.txtProjects);
    picProjectTbr->move(g.picProjectTbr.topLeft());
    picProjectTbr->setVisible(g.picProjectTbrVisible);
    treMain->setGeometry(g.treMain);
    filList->setGeometry(g.filList);
    treTags->setGeometry(g.treTags);
    // Both resource trees take the same rectangle; tbsMain_Click keeps at most one of them visible
    // at a time.
    treScript->setGeometry(g.treTags);
    laying_ = false;
}

// Nine tenths of the window, less what the document area needs to stay usable.
int mdiMain::widestPanel() const {
    // Example: a window 1000 pixels wide whose document area needs 300 gives room 700 against nine
    // tenths, 900, so the result is 700. Without a document area only the nine tenths apply, and
    // the result is never below 4.
    const int room = mdi_ ? width() - mdi_->minimumSizeHint().width() : width();
    return std::max(4, std::min(int(0.9 * width()), room));
}

// The sizes come back in the twips they were given as long as the panel keeps them, so what
// the settings hold does not drift from run to run.
int mdiMain::picFileWidth() const {
    // When the stored twips still convert to the panel's pixel width, they come back exactly as
    // given. Otherwise the pixels are converted back, which after a drag or a clamp may give a
    // slightly different number.
    const int pixels = picFile ? picFile->maximumWidth() : 0;
    return twipsToPixels(panelWidthTwips_) == pixels ? panelWidthTwips_ : pixelsToTwips(pixels);
}

void mdiMain::setPicFileWidth(int twips) {
    // Negative twips are stored as 0, and the panel itself is never narrower than 4 pixels.
    panelWidthTwips_ = std::max(0, twips);
    int pixels = std::max(4, twipsToPixels(panelWidthTwips_));
    // A panel wider than the window would push the window wider first.
    if (isVisible()) pixels = std::min(pixels, std::max(4, widestPanel()));
    if (picFile) picFile->setFixedWidth(pixels);
    // The new width is laid out at once, which also moves the splitter and the panes.
    picFile_Resize();
}

// The same round trip as picFileWidth: after a drag has moved hSplitterTop_, the twips come from
// the new pixel position instead.
double mdiMain::picHSplitterTop() const {
    return twipsToPixels(int(hSplitterTopTwips_)) == hSplitterTop_ ? hSplitterTopTwips_
                                                                    : double(pixelsToTwips(hSplitterTop_));
}

void mdiMain::setPicHSplitterTop(double twips) {
    // NaN and infinity are ignored. The clamp keeps the conversion to int in range: 1e12 twips are
    // stored as 1e9.
    if (!std::isfinite(twips)) return;
    twips = std::clamp(twips, -1.0e9, 1.0e9);
    hSplitterTopTwips_ = twips;
    // The pixel top is taken from the twips truncated toward zero, so 3500.7 converts as 3500.
    hSplitterTop_ = twipsToPixels(int(twips));
    picFile_Resize();
}

void mdiMain::picHSplitter_MouseDown(int button, int, int, int) {
    if (spellCheckRunning) focusSpellingDialog();
    // Only the left button, 1, starts a drag; any button still sends the focus to the spelling
    // dialog during a spell check.
    if (button != 1) return;
    // Black marks a running drag.
    picHSplitter->setBackColor(Qt::black);
}

void mdiMain::picHSplitter_MouseMove(int button, int, int, int y) {
    // Here button is a mask, so bit 1 means the left button is held; the bar moves only while the
    // black mark shows that a drag is running.
    if (!(button & 1) || picHSplitter->backColor() != QColor(Qt::black)) return;
    const int h = picFile->height();
    // y is in the bar's own coordinates, so adding the bar's top gives the panel position. In a
    // 400-pixel panel the top is kept between 60 and 340.
    int top = picHSplitter->y() + y;
    if (top < 60) top = 60;
    else if (top > h - 60) top = h - 60;
    // The bar moves itself during the drag; after release picFile_Resize places it again from
    // hSplitterTop_.
    picHSplitter->setGeometry(6, top, std::max(0, picFile->width() - 17), 6);
}

void mdiMain::picHSplitter_MouseUp(int button, int, int, int) {
    if (button != 1) return;
    // A press always blackens the bar, so a plain click also stores its current top. Only the
    // pixel value changes, and picHSplitterTop then reports the twips converted from it.
    if (picHSplitter->backColor() == QColor(Qt::black)) hSplitterTop_ = picHSplitter->y();
    picHSplitter->setBackColor(kSplitterColor);
    picFile_Resize();
}

void mdiMain::picSplitter_MouseDown(int button, int, int x, int) {
    if (spellCheckRunning) focusSpellingDialog();
    if (button != 1) return;
    // The offset of the press inside the bar, so that the band keeps the same distance from the
    // pointer while it moves.
    splitterGrabX_ = x;
    // The band starts exactly over the bar, mapped into the main window's coordinates.
    const QRect bar(picSplitter->mapTo(this, QPoint(0, 0)), picSplitter->size());
    splitterBand_->setGeometry(bar);
    splitterBand_->show();
    splitterBand_->raise();
    splitterDragging_ = true;
}

void mdiMain::picSplitter_MouseMove(int button, int, int x, int) {
    if (!(button & 1) || !splitterDragging_) return;
    // The bar stays where it was when the panel would get too narrow or too wide.
    const int left = picSplitter->x() + x;
    // The left limit is 585 twips; the right limit is 90 twips short of widestPanel. A move
    // outside these limits leaves the band where it last was.
    if (left < twipsToPixels(585) || left > widestPanel() - twipsToPixels(90)) return;
    // x minus the grab offset is how far the pointer has moved since the press, and the band moves
    // by that much from the bar's own place.
    const QRect bar(picSplitter->mapTo(this, QPoint(x - splitterGrabX_, 0)), picSplitter->size());
    splitterBand_->setGeometry(bar);
}

void mdiMain::picSplitter_MouseUp(int button, int, int, int) {
    if (button != 1 || !splitterDragging_) return;
    splitterDragging_ = false;
    // The band's left edge in panel pixels, plus 6, becomes the new width in twips. It is clamped
    // to at least 80 twips and at most widestPanel.
    const int barLeft = splitterBand_->geometry().x() - picFile->mapTo(this, QPoint(0, 0)).x();
    splitterBand_->hide();
    int twips = pixelsToTwips(barLeft + 6);
    const int widest = pixelsToTwips(widestPanel());
    if (twips < 80) twips = 80;
    else if (twips > widest) twips = widest;
    setPicFileWidth(twips);
}

void mdiMain::MDIForm_Resize() {
    // lastWindowState_ 1 stands for minimised in this method's comparisons.
    if (Form::windowState() == vbMinimized) {
        // Only what was showing goes away with the window, so only that comes back.
        if (lastWindowState_ != 1) {
            // The list is rebuilt only on the change into minimised, so further resize events
            // while minimised keep it. The main window, documents, MDI children, hidden forms and
            // the form captioned "menu" are all left alone.
            minimisedTools_.clear();
            for (Form* form : Form::forms()) {
                if (form == this || form->isDocumentWindow() || form->isMdiChild()) continue;
                if (form->caption() == QLatin1String("menu") || !form->isVisible()) continue;
                // Held through QPointer, so a tool closed while the window is minimised is skipped
                // when it is restored.
                minimisedTools_ << QPointer<Form>(form);
                static_cast<QWidget*>(form)->hide();
            }
        }
        lastWindowState_ = 1;
        return;
    }
    if (lastWindowState_ == 1) {
        for (const QPointer<Form>& form : minimisedTools_)
            if (form && form->isLoaded() && form->caption() != QLatin1String("menu")) static_cast<QWidget*>(form)->show();
        minimisedTools_.clear();
    }
    // Records the state so that the next call can tell a restore apart from a plain resize.
    lastWindowState_ = Form::windowState();
}

void mdiMain::tbsMain_Click() {
    if (spellCheckRunning) focusSpellingDialog();
    const QString key = tbsMain->tabBar()->tabData(tbsMain->currentIndex()).toString();
    const bool fileTab = key == QLatin1String("file");
    const bool tagTab = key == QLatin1String("html");
    const bool scriptTab = key == QLatin1String("script");
    const bool projectTab = key == QLatin1String("project");
    // A tab without a known key leaves the panes as they are.
    if (!fileTab && !tagTab && !scriptTab && !projectTab) return;
    // The tag and script trees are loaded again on every switch to their tab.
    if (tagTab) loadTagTree();
    if (scriptTab) loadScriptTree();
    treMain->setVisible(fileTab);
    picHSplitter->setVisible(fileTab);
    filList->setVisible(fileTab);
    treTags->setVisible(tagTab);
    treScript->setVisible(scriptTab);
    lstProjects->setVisible(projectTab);
    txtProjects->setVisible(projectTab);
    // The project toolbar shows only when the panel is taller than 1700 twips.
    picProjectTbr->setVisible(projectTab && pixelsToTwips(picFile->height()) > 1700);
    if (tagTab) treTags->setFocus();
}

// ---- Folder tree -----------------------------------------------------------------------------

void mdiMain::initTreMain() {
    if (!treMain) return;
    treMain->clear();
    // clear() destroys every node, so the stored index of the current folder is dropped along with
    // them.
    currentFolderIndex_ = QPersistentModelIndex();
    QTreeWidgetItem* root = treMain->addNode(nullptr, QStringLiteral("top"), QStringLiteral("My Computer"),
                                             QStringLiteral("mycomputer"), RootNode);
    // The root and the volume nodes cannot be renamed; treMain_BeforeLabelEdit also refuses
    // anything that is not a folder.
    root->setFlags(root->flags() & ~Qt::ItemIsEditable);
    root->setExpanded(true);
    // The volume list is kept for setTreePath, which finds the volume a path lies on.
    volumes_ = mountedVolumes();
    for (const Volume& volume : volumes_) {
        QTreeWidgetItem* node = treMain->addNode(root, volume.rootPath, volumeNodeText(volume),
                                                 volumeImageKey(volume.kind), VolumeNode);
        node->setFlags(node->flags() & ~Qt::ItemIsEditable);
        // A network volume is never touched here: a server that does not answer would hang the
        // start. It is listed when the user opens it.
        bool expandable = volume.kind == VolumeKind::Network;
        if (!expandable) {
            const FolderListing listing = readFolder(volume.rootPath, ListWhat::SubFolders);
            // A local volume gets an expander only if it lists at least one sub-folder; one that
            // cannot be read gets none.
            expandable = listing.status == ListStatus::Ok && !listing.entries.isEmpty();
        }
        // The placeholder makes the tree show an expander; treMain_Expand replaces it with the
        // real folders.
        if (expandable)
            treMain->addNode(node, QString(), QStringLiteral("temp"), QStringLiteral("folder"), PlaceholderNode);
    }
}

// given lets treMain_Expand pass the listing it has already read, so the folder is not read a
// second time.
void mdiMain::expandFolderNode(QTreeWidgetItem* node, const FolderListing* given) {
    const QString key = PaneTree::key(node);
    const FolderListing listing = given ? *given : listFolder(key, ListWhat::SubFoldersPeek);
    // On failure the node is left untouched and untagged, so a later expand tries again.
    if (listing.status != ListStatus::Ok) return;
    for (const FolderEntry& entry : listing.entries) {
        QTreeWidgetItem* child =
            treMain->addNode(node, joinPath(key, entry.name), entry.name, QStringLiteral("folder"), FolderNode);
        // A child with sub-folders gets a placeholder of its own, so it shows an expander without
        // anything deeper being read now.
        if (entry.hasSubFolders) treMain->addNode(child, QString(), QString(), QString(), PlaceholderNode);
    }
    // Tag "1" marks a node whose children are real; treMain_Expand and setTreePath check for it.
    PaneTree::setTag(node, QStringLiteral("1"));
}

void mdiMain::treMain_Expand(QTreeWidgetItem* node) {
    const int kind = PaneTree::kind(node);
    if (!node || kind == RootNode || kind == PlaceholderNode) return;
    const QString key = PaneTree::key(node);
    // The loop repeats only when the user answers Retry to the not-ready message.
    for (;;) {
        setBusy(true);
        // A node listed once is not read again; only whether it can still be reached.
        const bool listed = PaneTree::tag(node) == QLatin1String("1");
        // A listed node is only probed; an unlisted one is read with a peek into each child so the
        // placeholders can be set.
        const FolderListing listing = listFolder(key, listed ? ListWhat::Probe : ListWhat::SubFoldersPeek);
        if (listing.status == ListStatus::Ok) {
            if (!listed) {
                // The placeholder is removed before the real children are added.
                PaneTree::removeChildren(node);
                expandFolderNode(node, &listing);
            }
            setBusy(false);
            return;
        }
        if (listing.status == ListStatus::NotReady) {
            setBusy(false);
            const int answer = msgBox(key + " is not accessible.\n\nThe device is not ready",
                                      vbRetryCancel | vbExclamation, QString());
            if (answer == vbRetry) continue;
        }
        // Cancel, or any other failure, empties the node and clears its tag, so the next expand
        // reads the folder afresh.
        PaneTree::removeChildren(node);
        // With its children gone the node is listed afresh when it can be opened again.
        PaneTree::setTag(node, QString());
        setBusy(false);
        return;
    }
}

QTreeWidgetItem* mdiMain::currentFolderNode() const {
    if (currentFolderKey.isEmpty()) return nullptr;
    // The stored index is the quick route, checked against the key because the node found there
    // may be a different one by now; otherwise the node is found by its key.
    QTreeWidgetItem* node = treMain->nodeAt(currentFolderIndex_);
    if (node && PaneTree::key(node) == currentFolderKey) return node;
    return treMain->findKey(currentFolderKey);
}

void mdiMain::makeCurrentFolder(QTreeWidgetItem* node) {
    if (QTreeWidgetItem* old = currentFolderNode(); old && PaneTree::kind(old) == FolderNode)
        PaneTree::setImage(old, QStringLiteral("folder"));
    if (PaneTree::kind(node) == FolderNode) PaneTree::setImage(node, QStringLiteral("openfolder"));
    currentFolderKey = PaneTree::key(node);
    currentFolderIndex_ = treMain->persistentIndex(node);
}

void mdiMain::treMain_MouseUp(int button, int, int x, int y) {
    // Button 2, the right one, pops up the tree menu at the click, mapped to screen coordinates;
    // any other button opens the selected folder.
    if (button == 2) {
        frmMenuInstance()->mnuTree->popup(treMain->viewport()->mapToGlobal(QPoint(x, y)));
        return;
    }
    openSelectedFolder();
}

// A folder chosen with the keys fills the file list just as a click does.
void mdiMain::treMain_KeySelect() { openSelectedFolder(); }

void mdiMain::openSelectedFolder() {
    QTreeWidgetItem* node = treMain->selectedNode();
    const int kind = PaneTree::kind(node);
    if (!node || kind == RootNode || kind == PlaceholderNode) return;
    const QString key = PaneTree::key(node);
    for (;;) {
        setBusy(true);
        // A probe only checks that the folder can be reached before the list is pointed at it.
        const FolderListing probe = listFolder(key, ListWhat::Probe);
        if (probe.status == ListStatus::Ok) {
            makeCurrentFolder(node);
            files->setPath(key);
            setBusy(false);
            return;
        }
        // Failures other than not-ready are silent and leave the current folder as it was.
        if (probe.status != ListStatus::NotReady) {
            setBusy(false);
            return;
        }
        // A folder that is not ready loses its children and its listed mark. The title names the
        // folder that was current before.
        PaneTree::removeChildren(node);
        PaneTree::setTag(node, QString());
        setBusy(false);
        const int answer = msgBox(key + " is not accessible.\n\nThe device is not ready.", vbRetryCancel | vbCritical,
                                  QStringLiteral("Exploring - ") + firstUpper(currentFolderKey));
        if (answer == vbRetry) continue;
        // On Cancel the selection returns to the folder the file list still shows.
        if (QTreeWidgetItem* current = currentFolderNode()) treMain->selectNode(current);
        return;
    }
}

void mdiMain::treMain_Collapse(QTreeWidgetItem* node) {
    if (!node || PaneTree::kind(node) == RootNode) return;
    // The selection inside a closed branch moves up onto the closed node.
    QTreeWidgetItem* selected = treMain->selectedNode();
    // Walks up from the selection's parent; if the collapsed node is an ancestor, the selection
    // moves onto it.
    for (QTreeWidgetItem* up = selected ? selected->parent() : nullptr; up; up = up->parent()) {
        if (up == node) {
            treMain->selectNode(node);
            selected = node;
            break;
        }
    }
    // Collapsing a branch that neither holds nor is the selection changes nothing more.
    if (selected != node) return;
    if (QTreeWidgetItem* current = currentFolderNode()) {
        if (PaneTree::kind(current) == FolderNode) PaneTree::setImage(current, QStringLiteral("folder"));
        currentFolderKey.clear();
        currentFolderIndex_ = QPersistentModelIndex();
    }
    // A collapsed volume is not marked as current, so currentFolderKey stays empty while the list
    // shows the volume's root.
    if (PaneTree::kind(node) == FolderNode) makeCurrentFolder(node);
    treMain->selectNode(node);
    files->setPath(PaneTree::key(node));
}

void mdiMain::setTreePath(const QString& path) {
    if (!treMain || !files) return;
    QString wanted = path.trimmed();
    // Only absolute paths are followed; anything else is ignored.
    if (!wanted.startsWith(QLatin1Char('/'))) return;
    // ".." as the system takes it: up from where a link leads.
    wanted = absolutePath(wanted);
    if (!folderExistsBounded(wanted)) return;
    // The volume whose root holds the path; the first top-level node is "My Computer", whose
    // children are the volumes.
    const int index = volumeIndexOf(volumes_, wanted);
    if (index < 0 || !treMain->topLevelItemCount()) return;
    const QString root = volumes_[index].rootPath;
    QTreeWidgetItem* top = treMain->topLevelItem(0);
    QTreeWidgetItem* level = nullptr;
    for (int i = 0; i < top->childCount() && !level; ++i)
        if (PaneTree::key(top->child(i)) == root) level = top->child(i);
    if (!level) return;
    if (wanted == root) {
        files->setPath(root);
        treMain->selectNode(level);
        return;
    }
    // For root "/" and wanted "/srv/site/pages" the parts are srv, site and pages, and built grows
    // one part per step to the full path.
    const QStringList parts = wanted.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString built = root;
    for (const QString& part : parts) {
        // Expanding fires itemExpanded, which fills the node through treMain_Expand; a node
        // already expanded but never listed is filled directly.
        if (!level->isExpanded()) level->setExpanded(true);
        else if (PaneTree::tag(level) != QLatin1String("1")) treMain_Expand(level);
        built = joinPath(built, part);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < level->childCount() && !next; ++i)
            if (PaneTree::key(level->child(i)) == built) next = level->child(i);
        // If a step is missing, the tree stops where it got to and the file list is left
        // unchanged.
        if (!next) return;
        level = next;
    }
    treMain->selectNode(level);
    makeCurrentFolder(level);
    files->setPath(built);
}

void mdiMain::treMain_LostFocus() {
    // When the tree loses focus, the highlight goes back to the folder the file list shows.
    if (QTreeWidgetItem* current = currentFolderNode()) treMain->selectNode(current);
}

void mdiMain::treMain_Click() {
    if (spellCheckRunning) focusSpellingDialog();
}

void mdiMain::treMain_BeforeLabelEdit(int& cancel) {
    const int kind = PaneTree::kind(treMain->selectedNode());
    // Only folder nodes can be renamed; the root, volumes and placeholders refuse the edit.
    if (kind != FolderNode) cancel = 1;
}

void mdiMain::treMain_AfterLabelEdit(int& cancel, const QString& newString, QTreeWidgetItem* node) {
    if (!node) node = treMain->selectedNode();
    if (!node || PaneTree::kind(node) != FolderNode) {
        // cancel 1 puts the old label back in the tree.
        cancel = 1;
        return;
    }
    const QString oldName = node->text(0);
    // An empty name, an unchanged name or one holding a NUL is cancelled without a message.
    if (newString.trimmed().isEmpty() || newString == oldName || newString.contains(QChar(0))) {
        cancel = 1;
        return;
    }
    static const QString forbidden = QStringLiteral("?*:/\\\"<>|");
    for (const QChar c : newString) {
        if (forbidden.contains(c)) {
            msgBox(QStringLiteral("A folder name cannot contain any of the following characters:\n\n\\ / : * ? \" < > |"),
                   vbExclamation | vbOKOnly, QStringLiteral("Rename"));
            cancel = 1;
            return;
        }
    }
    // "." and ".." always exist in the parent folder.
    if (newString == QLatin1String(".") || newString == QLatin1String("..")) {
        cancel = 1;
        return;
    }
    const QString oldPath = PaneTree::key(node);
    const QString parent = folderOf(oldPath);
    const QString newPath = parent + newString;
    // A document opened from inside the folder would go on saving to a path that is gone.
    for (DocumentWindow* doc : documentWindows()) {
        // Any open document whose path lies inside the folder blocks the rename.
        if (isUnder(doc->filePath, oldPath) && doc->filePath != oldPath) {
            msgBox("Can't rename '" + oldName + "'.\n\nA file in this folder is currently in use.", vbExclamation,
                   QStringLiteral("Rename"));
            cancel = 1;
            return;
        }
    }
    const FolderListing siblings = listFolder(parent, ListWhat::SubFolders);
    // A sibling folder that already has the new name cancels the rename without a message.
    for (const FolderEntry& entry : siblings.entries) {
        if (parent + entry.name == newPath) {
            cancel = 1;
            return;
        }
    }
    QString error;
    // renameNoReplace is used so that an existing entry at the new path is not overwritten.
    if (!renameNoReplace(oldPath, newPath, &error)) {
        msgBox("Unable to rename '" + oldName + "'.\n\n" + error, vbExclamation, QStringLiteral("Rename"));
        cancel = 1;
        return;
    }
    // Everything that named the folder or a folder inside it follows it to its new name.
    for (QTreeWidgetItem* each : treMain->allNodes()) {
        if (PaneTree::kind(each) != FolderNode) continue;
        const QString key = PaneTree::key(each);
        if (isUnder(key, oldPath)) PaneTree::setKey(each, newPath + key.mid(oldPath.size()));
    }
    if (isUnder(currentFolderKey, oldPath)) currentFolderKey = newPath + currentFolderKey.mid(oldPath.size());
    if (!files->path().isEmpty() && isUnder(files->path(), oldPath))
        files->setPath(newPath + files->path().mid(oldPath.size()));
    // cancel 0 keeps the label the user typed.
    cancel = 0;
}

// ---- File list -------------------------------------------------------------------------------

void mdiMain::populateFileList() {
    if (!filList || !files) return;
    filList->clear();
    const FolderListing listing = files->list();
    // A listing that fails or is empty leaves the list cleared.
    if (listing.status != ListStatus::Ok || listing.entries.isEmpty()) return;
    setBusy(true);
    const QLocale locale = QLocale::system();
    for (const FolderEntry& entry : listing.entries) {
        // Each row gets the shown text for size and date along with their raw values.
        filList->addItem(entry.name, fileIconKey(entry.name), fileSizeText(entry.size), entry.size,
                         fileTypeText(entry.name), locale.toString(entry.modified, QLocale::ShortFormat),
                         entry.modified);
    }
    // The rows are sorted again once all are in, then the grid is fitted to them.
    filList->resort();
    filList->fitGrid();
    setBusy(false);
}

void mdiMain::fileListFileWritten(const QString& path) {
    if (!filList || !files || files->path().isEmpty()) return;
    // By the name's bytes (the row's text holds them all): Qt's file classes would read a name
    // that is not UTF-8 as one that shows alike, and find another row or another folder.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) return;
    // Only a row whose name matches the written file's name is updated; a file not in the list is
    // ignored.
    const int row = filList->findText(path.mid(slash + 1));
    if (row < 0) return;
    // The list's folder, however either of them was named.
    const QString folder = slash == 0 ? QStringLiteral("/") : path.left(slash);
    // When the plain paths differ, the canonical paths are compared, so a link to the shown folder
    // still counts as the same folder.
    if (!samePath(folder, files->path())) {
        const QString shown = canonicalPath(files->path());
        if (shown.isEmpty() || !samePath(canonicalPath(folder), shown)) return;
    }
    const FileStamp stamp = fileStampOf(path);
    if (!stamp.known) return;
    // To the second, as the list was filled.
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(stamp.modifiedNs / 1000000000);
    filList->setItemDetails(row, fileSizeText(stamp.size), stamp.size,
                            QLocale::system().toString(modified, QLocale::ShortFormat), modified);
    // The updated row is moved back into its sort position.
    filList->keepInOrder(row);
}

void mdiMain::files_PathChange() {
    if (!files) return;
    // The current filter's pattern is applied again before the list is read.
    if (currentFilter >= 1 && currentFilter <= fileFilters.size())
        files->setPattern(fileFilters[currentFilter - 1].pattern);
    populateFileList();
}

QString mdiMain::selectedFileListPath() const {
    const int row = filList ? filList->selectedItem() : -1;
    // An empty selection, or a row with no text, gives an empty path.
    if (row < 0 || filList->text(row).isEmpty()) return QString();
    return files->folder() + filList->text(row);
}

void mdiMain::filList_DblClick() {
    const int row = filList->selectedItem();
    const QString name = row >= 0 ? filList->text(row) : QString();
    if (name.isEmpty()) return;
    setBusy(true);
    const QString extension = lowerExtension(name);
    const QString path = files->folder() + name;
    static const QStringList pictures{"gif", "giff", "jpg", "jpeg", "bmp", "ico", "png"};
    // Pictures go to the image dialog, with the path handed over in dialogKind, instead of being
    // opened as documents.
    if (pictures.contains(extension)) {
        setBusy(false);
        dialogKind = path;
        showImageDialog();
        return;
    }
    // The document limit is checked here so the message has its own title; openFile checks the
    // same limit again.
    if (Form::documentCount() >= kMaxDocuments)
        msgBox(QStringLiteral("You already have 99 documents open."), vbInformation,
               QStringLiteral("Error: Too Many Open Documents."));
    else
        openFile(path);
    setBusy(false);
}

void mdiMain::mnuFileListOpen_Click() {
    setBusy(true);
    // The selection is read once: the list may change while the files open.
    QStringList paths;
    // The list's folder plus each selected row's name gives the paths.
    for (int row : filList->selectedRows()) paths << files->folder() + filList->text(row);
    const QPointer<mdiMain> self(this);
    // The lone untitled document is dealt with before anything opens.
    closeLoneUntitledDocument([self, paths] {
        if (!self) return;
        self->openFilesInTurn(paths, [self](const QString& path) {
            self->openFile(path);
            // Returning false stops the run once the document limit is reached; the remaining
            // files are not opened.
            return Form::documentCount() < kMaxDocuments;
        });
    });
}

void mdiMain::mnuFileListInsert_Click() {
    const int row = filList->selectedItem();
    if (row < 0) return;
    // The panes insert only into a document that shows its source.
    DocumentWindow* doc = activeDocument();
    // mode 0 is required here, so nothing is inserted into a document in any other mode.
    if (!doc || doc->mode != 0) return;
    // The name is lower-cased, so "LOGO.GIF" also counts as a picture; .bmp and .ico files go to
    // the hyperlink dialog.
    const QString name = filList->text(row).trimmed().toLower();
    const QString path = files->folder() + name;
    if (path.endsWith(QLatin1String(".gif")) || path.endsWith(QLatin1String(".jpg")) ||
        path.endsWith(QLatin1String(".giff")) || path.endsWith(QLatin1String(".jpeg")) ||
        path.endsWith(QLatin1String(".png"))) {
        setBusy(true);
        dialogKind = QStringLiteral("Insert image");
        showImageDialog();
        setBusy(false);
    } else {
        dialogKind = QStringLiteral("Insert href");
        showHyperlinkDialog();
    }
    // dialogKind is cleared after either dialog, so the next dialog does not see this request.
    dialogKind.clear();
}

namespace {

// The first open document whose path names the same file, or null when none does.
DocumentWindow* documentOf(const QString& path) {
    for (DocumentWindow* doc : documentWindows())
        if (samePath(doc->filePath, path)) return doc;
    return nullptr;
}

// Several files going to the trash, one a turn of the event loop so that the user's keys and
// clicks run between them; a file open in a document goes once its window has closed, which may
// wait for the document's design view.
void trashInTurn(mdiMain* main, const QStringList& paths) {
    // The errors are shared between the turns and the final step, which reports them all together.
    auto failed = std::make_shared<QStringList>();
    const QPointer<mdiMain> self(main);
    runInTurnsThen(
        main, paths.size(),
        [paths, failed](std::ptrdiff_t i, const std::function<void(bool)>& then) {
            const QString& path = paths[i];
            if (DocumentWindow* doc = documentOf(path)) {
                const int answer = msgBox("'" + path + "' is currently in use.\n\nDo you want to delete this file anyway?",
                                          vbYesNoCancel | vbInformation, QStringLiteral("Confirm File Delete"));
                // No skips this file and goes on (then(true)); Cancel stops the files that remain
                // (then(false)).
                if (answer != vbYes) return then(answer != vbCancel);
                doc->closeThen([path, failed, then](bool closed) {
                    QString error;
                    // A document that did not close keeps its file, and nothing is reported for
                    // it.
                    if (closed && recycleFile(path, &error) != 0) *failed << error;
                    then(true);
                });
                return;
            }
            QString error;
            if (recycleFile(path, &error) != 0) *failed << error;
            then(true);
        },
        [self, failed] {
            if (!self) return;
            // The list is refilled once, after the last file, however many were deleted.
            self->populateFileList();
            if (!failed->isEmpty())
                msgBox(failed->join(QLatin1Char('\n')) + "\n\nThese files have not been deleted.", vbExclamation,
                       QStringLiteral("Error Deleting File"));
        });
}

}  // namespace

void mdiMain::mnuFileListDelete_Click() {
    const QList<int> rows = filList->selectedRows();
    if (rows.isEmpty()) return;
    const QString title = QStringLiteral("Confirm File Delete");
    const QString folder = files->folder();

    // One file gets its own wording and its own error message; several go through trashInTurn.
    if (rows.size() == 1) {
        const QString path = folder + filList->text(rows.first());
        if (msgBox("Send '" + path + "' to the recycle bin?", vbYesNo | vbExclamation, title) != vbYes) return;
        const QPointer<mdiMain> self(this);
        auto trash = [self, path] {
            QString error;
            if (recycleFile(path, &error) != 0)
                msgBox(error + "\n\nThe file has not been deleted.", vbExclamation, QStringLiteral("Error Deleting File"));
            // The list is refilled whether the delete worked or not.
            if (self) self->populateFileList();
        };
        if (DocumentWindow* doc = documentOf(path)) {
            if (msgBox("'" + path + "' is currently in use.\n\nDo you want to delete this file anyway?",
                       vbYesNo | vbInformation, title) != vbYes)
                return;
            // The file goes only once its window has really closed: a document that stays open
            // would save it back. Its design view may first have to tell what was typed there.
            doc->closeThen([trash](bool closed) {
                if (closed) trash();
            });
            return;
        }
        trash();
        return;
    }

    if (msgBox(QStringLiteral("Send the selected files to the recycle bin?"), vbYesNo | vbExclamation, title) != vbYes)
        return;
    // The selection is read once: the list may change while the files go.
    QStringList paths;
    // Paths are built with the folder read before the question, so a folder change during the
    // dialog does not alter them.
    for (int row : rows) paths << folder + filList->text(row);
    trashInTurn(this, paths);
}

void mdiMain::mnuFileListRename_Click() {
    const int row = filList->selectedItem();
    // Only starts editing the label in place; filList_AfterLabelEdit checks and renames.
    if (row >= 0 && !filList->text(row).isEmpty()) filList->startLabelEdit(row);
}

void mdiMain::mnuFileListProperties_Click() {
    const int row = filList->selectedItem();
    const QString name = row >= 0 ? filList->text(row) : QString();
    if (showFileProperties(files->folder() + name, this) < 33)
        msgBox("Unable to display property information for '" + name + "'.", vbExclamation, QStringLiteral("Error"));
}

void mdiMain::mnuFileListFilter_Click(int index) {
    if (index < 0 || index >= mnuFileListFilter.size()) return;
    for (QAction* item : mnuFileListFilter) item->setChecked(false);
    mnuFileListFilter[index]->setChecked(true);
    // currentFilter counts from 1, so slot 0 chooses filter 1.
    currentFilter = index + 1;
    files_PathChange();
}

void mdiMain::mnuFileListViewStyle_Click(int index) {
    if (filList && index >= 0 && index < mnuFileListViewStyle.size()) {
        filList->setView(index);
        for (int i = 0; i < mnuFileListViewStyle.size(); ++i) mnuFileListViewStyle[i]->setChecked(i == index);
    }
    // The index is saved in Str form: 2 is stored as " 2".
    saveSetting(appTitle, QStringLiteral("Settings"), QStringLiteral("ListView"), basicStr(index));
}

void mdiMain::filList_Click() {
    if (spellCheckRunning) focusSpellingDialog();
}

void mdiMain::filList_ColumnClick(int column) {
    // The column number counts from 1 and the sort from 0; every click flips the sort direction.
    filList->setSort(std::max(0, column - 1), !filList->sortDescending());
}

void mdiMain::filList_KeyDown(int& keyCode, int) {
    // Enter, code 13, is consumed and opens the selection just as a double click does.
    if (keyCode == 13) {
        keyCode = 0;
        filList_DblClick();
    }
}

void mdiMain::filList_MouseUp(int button, int, int x, int y) {
    // A left-button release does nothing; any other button shows the menu.
    if (button == 1) return;
    const int selected = int(filList->selectedRows().size());
    const bool one = selected == 1;
    mnuFileListOpen->setEnabled(selected > 0);
    // Insert needs exactly one selected file and at least one open document.
    mnuFileListInsert->setEnabled(one && Form::documentCount() > 0);
    mnuFileListDelete->setEnabled(selected > 0);
    mnuFileListRename->setEnabled(one);
    mnuFileListProperties->setEnabled(one);
    mnuFileList->popup(filList->currentView()->viewport()->mapToGlobal(QPoint(x, y)));
}

void mdiMain::filList_AfterLabelEdit(int& cancel, const QString& newString) {
    // cancel starts at 1, so every early return keeps the old name.
    cancel = 1;
    int row = filList->labelEditRow();
    if (row < 0) row = filList->selectedItem();
    if (row < 0) return;
    const QString oldName = filList->text(row);
    const QString title = QStringLiteral("Error Renaming File");
    // An unchanged or empty name is dropped without a message.
    if (newString == oldName || newString.isEmpty()) return;
    // The name must stay a name: no way into another folder.
    if (newString.contains(QLatin1Char('/')) || newString.contains(QChar(0)) || newString == QLatin1String(".") ||
        newString == QLatin1String("..")) {
        msgBox("Error renaming " + oldName + ".  '" + newString + "' is not a valid file name.", vbExclamation, title);
        return;
    }
    // The folder the list shows, which the name belongs to.
    const QString folder = files->folder();
    for (DocumentWindow* doc : documentWindows()) {
        if (samePath(doc->filePath, folder + oldName)) {
            msgBox("Can't rename '" + oldName + "'.\n\nThis file is currently in use.", vbExclamation, title);
            return;
        }
    }
    if (entryExists(folder + newString)) {
        msgBox("Error renaming " + oldName +
                   ".  A file with the name you specified already exists. Please specify a different name.",
               vbExclamation, title);
        return;
    }
    const qsizetype oldDot = oldName.lastIndexOf(QLatin1Char('.'));
    if (oldDot >= 0) {
        const qsizetype newDot = newString.lastIndexOf(QLatin1Char('.'));
        // A new name without a dot is compared whole: "page.htm" renamed to "page" compares "htm"
        // with "page" and asks. An old name without a dot never asks.
        const QString newExtension = newDot >= 0 ? newString.mid(newDot + 1) : newString;
        if (oldName.mid(oldDot + 1) != newExtension &&
            msgBox(QStringLiteral("If you change a filename extension the file may become unusable.\n\n"
                                  "Are you sure you want to change it."),
                   vbYesNo | vbExclamation, QStringLiteral("Rename")) != vbYes)
            return;
    }
    QString error;
    if (!renameNoReplace(folder + oldName, folder + newString, &error)) {
        msgBox("Error renaming " + oldName + ".  " + error, vbExclamation, title);
        return;
    }
    // The row takes the new name, and its icon and type text are derived again from the new
    // extension.
    filList->setItemName(row, newString, fileIconKey(newString), fileTypeText(newString));
    cancel = 0;
}

}  // namespace kavrin
