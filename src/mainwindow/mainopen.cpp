// Opening files into document windows, File > Open and the recent-files list of File > Reopen.
#include <QDir>
#include <QMdiArea>
#include <QPointer>

#include "documents/docstate.h"
#include "documents/documentwindow.h"
#include "documents/fileops.h"
#include "documents/globals.h"
#include "documents/progress.h"
#include "mainwindow/mdiMain.h"
#include "platform/files/filenames.h"
#include "platform/files/textfile.h"
#include "platform/forms/commondialog.h"
#include "platform/forms/eventwatcher.h"
#include "platform/forms/msgbox.h"
#include "platform/system/screen.h"

namespace kavrin {

namespace {

// The most documents open at once.
constexpr int kMaxDocuments = 99;

// A path shows in a menu as it is: "&" is not an accelerator there.
QString menuText(const QString& path) {
    return QString(path).replace('&', QStringLiteral("&&"));
}

}  // namespace

void mdiMain::openFile(const QString& path) {
    // Exactly the name given: one the file dialogs show lossily was matched to its file before
    // it came here, and any other (the command line, Reopen) names its own bytes, which another
    // file showing alike does not have. Anything that is there but is no file (a folder, a FIFO)
    // is refused further on with the reason, not called missing.
    if (!pathExists(path)) {
        msgBox("The file '" + shownPath(path) + "' does not exist.", vbExclamation, "File Not Found");
        return;
    }
    if (Form::documentCount() >= kMaxDocuments) {
        msgBox("You already have 99 documents open.", vbExclamation, appTitle);
        return;
    }
    for (DocumentWindow* doc : documentWindows()) {
        if (samePath(doc->filePath, path)) {
            bringDocumentForward(doc);
            return;
        }
    }

    // A lone untouched new document gives way to the file (below); one in Design is judged by
    // what its page holds, which it may first have to tell.
    const QPointer<mdiMain> self(this);
    if (!whenLoneUntitledKnown([self, path] {
            if (self) self->openFile(path);
        }))
        return;

    setBusy(true);
    ignoreChange = true;
    QPointer<DocumentWindow> doc = createDocumentWindow();
    doc->load();
    QString error;
    bool loaded = false;
    if (doc) {
        // The colouring that follows on opening shows a bar of its own.
        EditProgress progress(doc->txtMain, 1, fileStampOf(path).size);
        loaded = doc->loadDocumentFile(path, &error);
    }
    if (!loaded) {
        // An empty window under this path would let a later Save wipe the real file.
        if (doc) {
            doc->fileSaved = true;
            doc->unload();
        }
        ignoreChange = false;
        setBusy(false);
        msgBox("The file '" + path + "' could not be opened.\r\n\r\n" +
                   (error.isEmpty() ? QStringLiteral("It could not be read.") : error),
               vbExclamation, "Error Opening File");
        return;
    }

    // A lone new document that was never touched gives way to the opened file.
    const QVector<DocumentWindow*> open = documentWindows();
    if (open.size() == 2) {
        DocumentWindow* first = open.first() == doc ? open.last() : open.first();
        if (first->filePath == QLatin1String("Untitled_0") && first->fileSaved) first->unload();
    }

    doc->setCaption(path);
    doc->filePath = path;
    doc->show();
    doc->focusCurrentView();
    setFileSaved(doc, true);
    ignoreChange = false;
    setBusy(false);

    addRecentFile(path);
}

namespace {

DocumentWindow* documentHolding(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* doc = qobject_cast<DocumentWindow*>(w)) return doc;
    return nullptr;
}

bool usable(const DocumentWindow* doc) { return doc && doc->isLoaded() && !doc->isUnloading() && doc->subWindow(); }

// Where the user is while several files open: the control with the keyboard (in a page or not,
// or none) and the page in front, which menu commands and shortcuts act on.
struct UserPlace {
    QPointer<QWidget> focus;
    bool inPage = false;  // the keyboard was in a page
    QPointer<DocumentWindow> page;
    QPointer<DocumentWindow> opened;  // the last page the run brought in front
    bool worked = false;              // a key or a click came while the files opened
    QPointer<EventWatcher> watcher;
};

// Opening a page brings it in front with the keyboard, and a key typed next would land in it:
// the user's page goes back in front and the keyboard back where it was.
void returnToUser(mdiMain* main, UserPlace& place) {
    DocumentWindow* front = activeDocument();
    if (front && front != place.page) place.opened = front;
    if (usable(place.page) && front != place.page) {
        if (QMdiArea* area = Form::mdiArea()) area->setActiveSubWindow(place.page->subWindow());
    }
    QWidget* focus = place.focus;
    if (focus && focus->isVisible() && focus->isEnabled()) {
        focus->setFocus(Qt::OtherFocusReason);
    } else if (place.inPage && usable(place.page)) {
        // What had the keyboard in the page has gone (the tip list closed): the page takes it.
        place.page->focusCurrentView();
    } else if (QWidget* taken = main->focusWidget(); taken && documentHolding(taken)) {
        // The keyboard was nowhere: a key goes nowhere rather than into a page opened.
        taken->clearFocus();
    }
}

}  // namespace

void mdiMain::openFilesInTurn(const QStringList& paths, std::function<bool(const QString&)> each,
                              std::function<void()> done) {
    const QPointer<mdiMain> self(this);
    const bool several = paths.size() > 1;
    auto place = std::make_shared<UserPlace>();
    if (several) {
        place->watcher = new EventWatcher(this);
        place->watcher->watch = [place = place.get()](QObject*, QEvent* event) {
            if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) place->worked = true;
        };
        qApp->installEventFilter(place->watcher);
    }
    setBusy(true);
    runInTurns(
        this, paths.size(),
        [self, paths, each, several, place](std::ptrdiff_t i) {
            // A window on its way out opens nothing more.
            if (!self->isLoaded() || self->isUnloading()) return false;
            setBusy(true);
            if (!several) return each(paths[i]);
            // Where the user is now: where the run put them back, or where they went meanwhile.
            place->focus = self->focusWidget();
            place->inPage = documentHolding(place->focus) != nullptr;
            place->page = kavrin::activeDocument();
            const bool goOn = each(paths[i]);
            if (self && self->isLoaded() && !self->isUnloading()) returnToUser(self, *place);
            return goOn;
        },
        [self, done, place] {
            setBusy(false);
            delete place->watcher;
            if (!self || !self->isLoaded() || self->isUnloading()) return;
            // One who went on working stays where they are; one who waited finds the last page
            // opened in front, as after opening one.
            if (!place->worked && usable(place->opened)) self->bringDocumentForward(place->opened);
            if (done) done();
        });
}

void mdiMain::mnuFileOpen_Click() {
    CommonDialog dialog;
    dialog.owner = this;
    dialog.dialogTitle = QStringLiteral("Open File");
    dialog.filter = fileDialogFilter;
    dialog.flags = cdlOFNHideReadOnly | cdlOFNFileMustExist | cdlOFNLongNames;
    if (!dialog.showOpen()) return;
    if (dialog.fileName.isEmpty()) return;
    // The dialog shows a name that is not UTF-8 as Qt decodes it, and so does it hand it over.
    const QString path = fileOfChosenName(dialog.fileName, QStringLiteral("opened"), QStringLiteral("File Not Found"));
    if (!path.isEmpty()) openFile(path);
}

void mdiMain::mnuFileReopenArr_Click(int index) {
    if (index < 0 || index >= mnuFileReopenArr.size()) return;
    const QString path = mnuFileReopenArr[index]->data().toString();
    if (path.isEmpty()) return;
    if (fileExists(path)) {
        openFile(path);
        return;
    }
    // The entry goes before the message, so the list is right whatever the user does next.
    for (int k = index; k + 1 < mnuFileReopenArr.size(); ++k)
        mnuFileReopenArr[k]->setData(mnuFileReopenArr[k + 1]->data());
    mnuFileReopenArr.last()->setData(QString());
    showRecentItems();
    msgBox("The file '" + path + "' no longer exists.", vbOKOnly, appTitle);
}

QStringList mdiMain::recentFiles() const {
    QStringList files;
    for (QAction* item : mnuFileReopenArr) {
        const QString path = item->data().toString();
        if (!path.isEmpty()) files << path;
    }
    return files;
}

void mdiMain::addRecentFile(const QString& path) {
    const int count = int(mnuFileReopenArr.size());
    if (count == 0) return;
    // An entry an earlier version kept as a name that is not UTF-8 shows is the same entry, as
    // long as no file has that very name: then it is that file's.
    const auto same = [&path](const QString& entry) {
        return samePath(entry, path) || (!qtNamesPath(path) && samePath(entry, shownPath(path)) && !pathExists(entry));
    };
    if (same(mnuFileReopenArr[0]->data().toString())) {
        mnuFileReopenArr[0]->setData(path);
        return;
    }
    int from = count - 1;  // with no match the last entry drops out
    for (int k = 1; k < count; ++k) {
        if (same(mnuFileReopenArr[k]->data().toString())) {
            from = k;
            break;
        }
    }
    for (int j = from; j >= 1; --j) mnuFileReopenArr[j]->setData(mnuFileReopenArr[j - 1]->data());
    mnuFileReopenArr[0]->setData(path);
    showRecentItems();
}

void mdiMain::showRecentItems() {
    // The submenu keeps its first entry, empty while there are no recent files.
    for (int i = 0; i < mnuFileReopenArr.size(); ++i) {
        QAction* item = mnuFileReopenArr[i];
        const QString path = item->data().toString();
        item->setText(menuText(shownPath(path)));
        item->setVisible(i == 0 || !path.isEmpty());
    }
}

}  // namespace kavrin
