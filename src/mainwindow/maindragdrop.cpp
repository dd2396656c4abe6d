// Dragging files out of the file list: onto a folder of the folder tree to move or copy them,
// onto a document or the document area to open them. Files dragged in from a file manager open
// the same way.
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QPainter>

#include "documents/documentwindow.h"
#include "documents/fileops.h"
#include "documents/globals.h"
#include "documents/tiphooks.h"
#include "mainwindow/mdiMain.h"
#include "panes/fileitems.h"
#include "panes/filedrag.h"
#include "panes/frmMenu.h"
#include "platform/forms/eventwatcher.h"
#include "platform/files/filenames.h"
#include "platform/files/filesystem.h"
#include "platform/forms/msgbox.h"
#include "platform/system/screen.h"
#include "platform/files/textfile.h"

namespace kavrin {

namespace {

constexpr int kMaxDocuments = 99;

// Appends one slash unless the text already ends in one, so a folder and a file name can be joined
// by plain concatenation: "/site" and "/site/" both give "/site/". An empty folder gives "/".
QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The drag's picture: one file, or a small stack for several.
QPixmap dragPicture(int count) {
    // The picture is the 32-pixel file image. For a count of 1 it is returned as is. Any other
    // count draws two copies on a clear 40x40 canvas, at (8,0) and then (0,8), so the second
    // overlaps the first.
    const QPixmap file = paneImage(QStringLiteral("xxx")).pixmap(32, 32);
    if (count == 1) return file;
    QPixmap stack(40, 40);
    stack.fill(Qt::transparent);
    QPainter p(&stack);
    p.drawPixmap(8, 0, file);
    p.drawPixmap(0, 8, file);
    return stack;
}

// Nanoseconds divided by 1,000,000 give milliseconds since the epoch: 1,500,000,000 ns becomes
// 1500 ms. A stamp that is not known gives an invalid QDateTime rather than the epoch.
QDateTime modifiedTime(const FileStamp& stamp) {
    return stamp.known ? QDateTime::fromMSecsSinceEpoch(stamp.modifiedNs / 1000000) : QDateTime();
}

// Checks the open documents in order with samePath and returns the first match, or null when no
// document shows that path.
DocumentWindow* documentShowing(const QString& path) {
    for (DocumentWindow* doc : documentWindows())
        if (samePath(doc->filePath, path)) return doc;
    return nullptr;
}

// What a document or the document area takes: the program's own file list items, or local
// files from elsewhere.
bool acceptsDocumentDrop(const QMimeData* data) {
    // Either source is enough: a drag started in the program's own file list, or data that carries
    // at least one local file.
    return readFileListDrag(data, nullptr) || !droppedLocalFiles(data).isEmpty();
}

QStringList documentDropPaths(const QMimeData* data) {
    FileListDrag drag;
    // The program's own file-list drag is read first. Only when the data is not one do the local
    // files of an outside drag count.
    if (!readFileListDrag(data, &drag)) return droppedLocalFiles(data);
    QStringList paths;
    // The drag's folder already ends in a slash, because filList_StartDrag passes it through
    // withSlash: "/site/" + "a.htm" gives "/site/a.htm".
    for (const QString& name : drag.names) paths << drag.folder + name;
    return paths;
}

// Opens what a drop on a document or the document area brought, once the drop has finished.
void takeDocumentDrop(QDropEvent* event) {
    // With no main window, or with nothing this code accepts, the drop is refused and nothing
    // opens.
    if (!mainWindow || !acceptsDocumentDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    // The paths are copied out while the drop's data still exists. Opening is queued so that it
    // runs after the drop event has returned. The lambda checks mainWindow again because the
    // window may be gone by the time the call runs.
    event->acceptProposedAction();
    const QStringList paths = documentDropPaths(event->mimeData());
    QMetaObject::invokeMethod(mainWindow, [paths] {
        if (mainWindow) mainWindow->openDroppedFiles(paths);
    }, Qt::QueuedConnection);
}

void answerDocumentDrag(QDragMoveEvent* event) {
    if (acceptsDocumentDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

}  // namespace

// ---- The editor's drop handlers -----------------------------------------------------------------

void editorDragOver(DocumentWindow*, QDragMoveEvent* event) { answerDocumentDrag(event); }

// The DocumentWindow argument is not used, so a drop onto a document opens the files just as a
// drop onto the document area does.
void editorDragDrop(DocumentWindow*, QDropEvent* event) { takeDocumentDrop(event); }

// ---- Starting a drag ----------------------------------------------------------------------------

void mdiMain::connectDragAndDrop() {
    filList->onStartDrag = [this](int button) { filList_StartDrag(button); };
    treMain->setAcceptDrops(true);
    // The tree accepts a drag only when it is the program's own file-list drag, so files dragged
    // in from a file manager are refused there.
    treMain->onDragEnter = [](const QMimeData* data) { return readFileListDrag(data, nullptr); };
    treMain->onDragOver = [this](QDragMoveEvent* event) { treMain_DragOver(event); };
    // Leaving the tree clears the highlight that treMain_DragOver set.
    treMain->onDragLeave = [this] { treMain->setDropHighlight(nullptr); };
    treMain->onDragDrop = [this](QDropEvent* event) { treMain_DragDrop(event); };
}

void mdiMain::watchDocumentAreaDrops() {
    // The viewport property marks that the watcher is already installed, so a second call adds no
    // second filter. Without a document area nothing happens.
    if (!mdi_ || mdi_->viewport()->property("kavrinDrops").toBool()) return;
    QWidget* area = mdi_->viewport();
    area->setProperty("kavrinDrops", true);
    area->setAcceptDrops(true);
    // The watcher is parented to the viewport and goes when the viewport goes.
    auto* watcher = new EventWatcher(area);
    // Drag-enter and drag-move both go to MDIForm_DragOver; the cast holds because QDragEnterEvent
    // derives from QDragMoveEvent. Returning true keeps the viewport from handling these events
    // itself, and every other event passes through.
    watcher->filter = [this](QObject*, QEvent* event) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            MDIForm_DragOver(static_cast<QDragMoveEvent*>(event));
            return true;
        case QEvent::Drop:
            MDIForm_DragDrop(static_cast<QDropEvent*>(event));
            return true;
        default:
            return false;
        }
    };
    area->installEventFilter(watcher);
}

void mdiMain::filList_StartDrag(int button) {
    FileListDrag drag;
    drag.folder = withSlash(files->path());
    drag.button = button;
    for (int row : filList->selectedRows()) drag.names << filList->text(row);
    // The raw path is checked, not the slashed folder: an empty path would have become "/" in
    // withSlash.
    if (drag.names.isEmpty() || files->path().isEmpty()) return;
    // The names and the button are also kept on the main window, next to the copies that travel in
    // the drag's data.
    draggedFileNames = drag.names;
    dragButton = button;
    auto* qdrag = new QDrag(filList);
    qdrag->setMimeData(fileListDragData(drag));
    qdrag->setPixmap(dragPicture(int(drag.names.size())));
    // Move and copy are both offered, with move as the default. The call returns once the drag has
    // ended.
    qdrag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

// ---- Dropping on the folder tree ----------------------------------------------------------------

void mdiMain::treMain_DragOver(QDragMoveEvent* event) {
    // Foreign data is refused. Otherwise the highlight follows the node under the pointer and is
    // cleared over empty space, where a null node is passed.
    if (!readFileListDrag(event->mimeData(), nullptr)) {
        event->ignore();
        return;
    }
    QTreeWidgetItem* node = treMain->itemAt(event->position().toPoint());
    treMain->setDropHighlight(node);
    if (node)
        event->acceptProposedAction();
    else
        event->ignore();
}

void mdiMain::treMain_DragDrop(QDropEvent* event) {
    FileListDrag drag;
    if (!readFileListDrag(event->mimeData(), &drag)) {
        event->ignore();
        return;
    }
    // The drop is accepted even over empty space; the queued step below handles that case with
    // cleanup only.
    event->acceptProposedAction();
    QTreeWidgetItem* target = treMain->itemAt(event->position().toPoint());
    treMain->setDropHighlight(target);
    // The cursor position is taken now because the pop-up appears later, at the point of the drop.
    const QPoint where = QCursor::pos();
    // The node's key is kept instead of the item pointer, and is looked up again with findKey
    // inside the queued call.
    const QString targetKey = PaneTree::key(target);
    const bool onNode = target != nullptr;
    // Questions and the pop-up come once the drag itself has ended.
    QMetaObject::invokeMethod(this, [this, drag, targetKey, onNode, where] {
        // The selection before the drop is kept, because a right-button drop selects the target
        // node. finish then restores that selection and clears the highlight.
        QTreeWidgetItem* remembered = treMain->selectedNode();
        auto finish = [this, remembered] {
            treMain->setDropHighlight(nullptr);
            if (remembered) treMain->selectNode(remembered);
            treMain->setFocus();
        };
        if (!onNode) {
            finish();
            return;
        }
        // Only a key that starts with '/' and names an existing folder can take files. Any other
        // node gets the error message.
        if (!targetKey.startsWith(QLatin1Char('/')) || !folderExistsBounded(targetKey)) {
            msgBox(QStringLiteral("Unable to move file(s) to the specified location."), vbExclamation,
                   QStringLiteral("Error Moving File"));
            finish();
            return;
        }
        // These copies go into members because transferDraggedFiles, and the drag menu's commands,
        // read them from there.
        dragButton = drag.button;
        draggedFileNames = drag.names;
        dragDropPath1 = withSlash(drag.folder);
        dragDropPath2 = withSlash(targetKey);
        // Button 2 selects the target and opens the drag menu at the drop point. Button 1 moves
        // the files at once. Any other button value only cleans up.
        if (dragButton == 2) {
            if (QTreeWidgetItem* node = treMain->findKey(targetKey)) treMain->selectNode(node);
            runPopupMenu(frmMenuInstance()->mnuDragDrop, where);
        } else if (dragButton == 1) {
            transferDraggedFiles(true);
        }
        finish();
    }, Qt::QueuedConnection);
}

void mdiMain::transferDraggedFiles(bool move) {
    const QString errorTitle = move ? QStringLiteral("Error Moving File") : QStringLiteral("Error Copying File");
    // The same folder, also by another path (a link, a bind mount): every file would be
    // "replaced" by itself.
    if (dragDropPath1 == dragDropPath2 || sameFileOnDisk(dragDropPath1, dragDropPath2)) {
        msgBox(QStringLiteral("Cannot move the selected file(s):  The source and destination filenames are the same."),
               vbExclamation, QStringLiteral("Error Moving File"));
        return;
    }
    // The names are handled from last to first. The first failure shows its message and ends the
    // whole transfer, so files already handled stay where they went.
    for (qsizetype i = draggedFileNames.size() - 1; i >= 0; --i) {
        const QString name = draggedFileNames[i];
        const QString from = dragDropPath1 + name;
        const QString to = dragDropPath2 + name;
        auto fail = [&](const QString& why) {
            msgBox("Unable to " + QString(move ? "move" : "copy") + " '" + from + "' to '" + dragDropPath2 +
                       "'.\n\n" + why,
                   vbExclamation, errorTitle);
        };
        if (!fileExists(from)) {
            fail(QStringLiteral("The file no longer exists."));
            return;
        }
        bool replace = false;
        if (entryExists(to)) {
            // The target entry is the source file itself, for example reached by another path, so
            // replacing it would destroy it.
            if (sameFileOnDisk(from, to)) {
                msgBox(QStringLiteral(
                           "Cannot move the selected file(s):  The source and destination filenames are the same."),
                       vbExclamation, QStringLiteral("Error Moving File"));
                return;
            }
            if (isFolderPath(to)) {
                fail(QStringLiteral("A folder of that name is already there."));
                return;
            }
            // The document would go on showing, and saving, the file this one replaces.
            if (documentShowing(to)) {
                fail("'" + to + "' is open in a document. Close it before you replace it.");
                return;
            }
            const FileStamp existing = fileStampOf(to);
            const FileStamp source = fileStampOf(from);
            const int answer = msgBox(replaceQuestion(name, existing.size, modifiedTime(existing), source.size,
                                                      modifiedTime(source)),
                                      vbYesNoCancel | vbDefaultButton2 | vbExclamation,
                                      QStringLiteral("Confirm File Replace"));
            // Cancel ends the rest of the transfer, No skips just this file, and Yes replaces it.
            // The default button is No.
            if (answer == vbCancel) return;
            if (answer != vbYes) continue;
            replace = true;
        }
        // Only a move takes an open document along; after a copy the document stays on the
        // original file.
        DocumentWindow* following = move ? documentShowing(from) : nullptr;
        // A document whose file is as it read it goes on knowing it at its new place (a move to
        // another disk makes a new file of it); one that another program has written since
        // still asks before it saves.
        const bool asRead = following && fileStampOf(from) == following->diskStamp;
        QString why;
        const bool done = move ? moveFileSafely(from, to, replace, &why) : copyFileAtomically(from, to, replace, &why);
        if (!done) {
            fail(why);
            return;
        }
        // A copy leaves the source, its documents and the file list untouched.
        if (!move) continue;
        if (following) documentFollowsFile(following, to);
        if (following && asRead) following->diskStamp = fileStampOf(to);
        // The list entry is removed only when the list shows the source folder, which is compared
        // with a slash on both sides.
        if (files && withSlash(files->path()) == dragDropPath1) filList->removeItem(filList->findText(name));
    }
}

// ---- Dropping on the document area --------------------------------------------------------------

void mdiMain::MDIForm_DragOver(QDragMoveEvent* event) { answerDocumentDrag(event); }

void mdiMain::MDIForm_DragDrop(QDropEvent* event) { takeDocumentDrop(event); }

void mdiMain::openDroppedFiles(const QStringList& paths) {
    setBusy(true);
    // The guarded pointer lets the callbacks notice if the main window has gone before
    // closeLoneUntitledDocument calls back.
    const QPointer<mdiMain> self(this);
    closeLoneUntitledDocument([self, paths] {
        if (!self) return;
        self->openFilesInTurn(paths, [self](const QString& path) {
            // A folder among the dropped paths is passed over without opening, and the callback
            // returns true for it.
            if (isFolderPath(path)) return true;
            // At 99 open documents the busy pointer is cleared, the message is shown and the
            // callback returns false.
            if (Form::documentCount() >= kMaxDocuments) {
                setBusy(false);
                msgBox(QStringLiteral("You already have 99 documents open."), vbInformation,
                       QStringLiteral("Error: Too Many Open Documents."));
                return false;
            }
            self->openFile(path);
            return true;
        });
    });
}

void mdiMain::documentFollowsFile(DocumentWindow* doc, const QString& newPath) {
    // A null document is ignored. Otherwise the path, the tab and the caption (the bare file name)
    // are updated.
    if (!doc) return;
    doc->filePath = newPath;
    renameDocumentTab(doc);
    doc->setCaption(fileNameOf(newPath));
    // The folder remembered for the documents follows only when this is the active document.
    if (doc == activeDocument()) documentFolder = documentFolderOf(newPath);
}

}  // namespace kavrin
