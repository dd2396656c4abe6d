// The project pane: the open project's title, its toolbar and its list of files, and the File
// menu's New Project and Open Project.
#include <QMouseEvent>

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "documents/documentwindow.h"
#include "documents/fileops.h"
#include "documents/globals.h"
#include "mainwindow/mdiMain.h"
#include "panes/fileitems.h"
#include "panes/frmMenu.h"
#include "panes/projectfile.h"
#include "platform/files/filenames.h"
#include "platform/files/filesystem.h"
#include "platform/forms/commondialog.h"
#include "platform/forms/eventwatcher.h"
#include "platform/forms/msgbox.h"
#include "platform/system/screen.h"

namespace kavrin {

namespace {

const QString kProjectFilter = QStringLiteral("Kavrin Project Files (*.kvf)|*.kvf");
constexpr int kProjectDialogFlags = 0x201004;

// The open or save dialog of a project file, in the open project's folder.
CommonDialog projectFileDialog(const QString& title, QWidget* owner) {
    CommonDialog dialog;
    dialog.dialogTitle = title;
    // The dialog starts in the folder of the project file now open; projectFolderOf decides what
    // an empty path, meaning no project, gives.
    dialog.initDir = projectFolderOf(projectFilePath);
    dialog.filter = kProjectFilter;
    dialog.flags = kProjectDialogFlags;
    dialog.owner = owner;
    return dialog;
}

// Becomes the title box's tooltip, for example "Created <created> - Modified <modified>", with
// both times as the text stored in the project.
QString toolTipOf(const Project& project) {
    return "Created " + project.created + " - Modified " + project.modified;
}

}  // namespace

// Delete and the title box start disabled; showProject enables both once a project file path is
// set.
void mdiMain::connectProjectCommands() {
    tbrProjects->addButton(QStringLiteral("new_project"), QStringLiteral("New Project"), QStringLiteral("document-new"));
    tbrProjects->addButton(QStringLiteral("open_project"), QStringLiteral("Open Project"),
                           QStringLiteral("document-open"));
    tbrProjects->addButton(QStringLiteral("delete_project"), QStringLiteral("Delete Project"),
                           QStringLiteral("edit-delete"));
    tbrProjects->setIconSize(QSize(16, 16));
    tbrProjects->setButtonEnabled(QStringLiteral("delete_project"), false);
    txtProjects->setEnabled(false);
    picProjectTbr->resize(tbrProjects->sizeHint());
    connect(tbrProjects, &Toolbar::ButtonClick, this, &mdiMain::tbrProjects_ButtonClick);
    connect(txtProjects, &QLineEdit::textChanged, this, &mdiMain::txtProjects_Change);
    lstProjects->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstProjects->setIconSize(QSize(16, 16));
    // A double click opens the list's current item through lstProjects_DblClick.
    connect(lstProjects, &QListWidget::itemDoubleClicked, this, [this] { lstProjects_DblClick(); });
    auto* watcher = new EventWatcher(lstProjects);
    watcher->watch = [this](QObject*, QEvent* event) {
        if (event->type() != QEvent::MouseButtonRelease) return;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // vbButton turns the Qt button into the number that lstProjects_MouseUp compares with
        // vbLeftButton.
        const int button = vbButton(mouse->button());
        // The list settles its selection first.
        QMetaObject::invokeMethod(this, [this, button, at] { lstProjects_MouseUp(button, 0, at.x(), at.y()); },
                                  Qt::QueuedConnection);
    };
    // The filter goes on the viewport rather than the list, because a list widget's mouse events
    // arrive at its viewport.
    lstProjects->viewport()->installEventFilter(watcher);
    connect(mnuFileNewProject, &QAction::triggered, this, &mdiMain::mnuFileNewProject_Click);
    connect(mnuFileOpenProject, &QAction::triggered, this, &mdiMain::mnuFileOpenProject_Click);
}

// The pane shows the open project: title, times, files, and whether it can be deleted.
void mdiMain::showProject() {
    projectTitle = project_.title;
    projectCreated = project_.created;
    projectModified = project_.modified;
    // The list is rebuilt from project_.files on every call, so it never holds a row the project
    // lacks.
    lstProjects->clear();
    for (const QString& path : project_.files)
        new QListWidgetItem(paneImage(fileIconKey(path)), path, lstProjects);
    tbrProjects->setButtonEnabled(QStringLiteral("delete_project"), !projectFilePath.isEmpty());
    // The title box always shows the project the list shows, so typing renames that one; with
    // no project there is nothing to rename.
    if (txtProjects->text() != project_.title) txtProjects->setText(project_.title);
    txtProjects->setEnabled(!projectFilePath.isEmpty());
    txtProjects->setToolTip(projectFilePath.isEmpty() ? QString() : toolTipOf(project_));
}

// Every change of which project is open goes through here, including the empty path and empty
// project set after a delete. Clearing projectWriteFailed_ makes the new project's first failed
// write report, even if the old project was failing.
void mdiMain::openProject(const QString& path, const Project& opened, const TextFormat& format) {
    project_ = opened;
    projectFormat_ = format;
    projectFilePath = path;
    projectWriteFailed_ = false;
    showProject();
}

// The file is written first and project_ is replaced only on success, so the pane never shows a
// change the file lacks. With reportRepeats false, a run of failures shows one message until a
// write succeeds.
bool mdiMain::writeProject(const Project& changed, bool reportRepeats) {
    QString error;
    if (!writeProjectFile(projectFilePath, changed, projectFormat_, &error)) {
        // While one title keeps failing, once is enough to say so.
        if (reportRepeats || !projectWriteFailed_)
            msgBox("The project file '" + projectFilePath + "' could not be written.\n\n" + error +
                       "\n\nThe project stays as it was before this change.",
                   vbExclamation, QStringLiteral("Project Not Saved"));
        projectWriteFailed_ = true;
        return false;
    }
    projectWriteFailed_ = false;
    project_ = changed;
    showProject();
    return true;
}

// With no project file there is nothing to write to: nothing changes and false is returned.
bool mdiMain::saveProject(const Project& changed) {
    if (projectFilePath.isEmpty()) return false;
    return writeProject(changed, true);
}

// Gives the paths of all selected rows, in list order; ExtendedSelection allows several.
QStringList mdiMain::selectedProjectFiles() const {
    QStringList paths;
    for (int row = 0; row < lstProjects->count(); ++row)
        if (lstProjects->item(row)->isSelected()) paths << lstProjects->item(row)->text();
    return paths;
}

DocumentWindow* mdiMain::loneUntitledDocument() const {
    const QVector<DocumentWindow*> docs = documentWindows();
    // Only a single document that is saved and still named Untitled_0 counts; a second open
    // document makes the result nullptr.
    if (docs.size() == 1 && docs.first()->fileSaved && docs.first()->filePath == QLatin1String("Untitled_0"))
        return docs.first();
    return nullptr;
}

bool mdiMain::whenLoneUntitledKnown(std::function<void()> again) {
    // Keys its design view has not reported yet may have touched it: its page is asked first.
    // One that cannot answer is taken as unsaved, so it stays.
    DocumentWindow* lone = loneUntitledDocument();
    // True means the answer is known now. On false the caller must return, and again, passed as
    // both callbacks, starts the work over later.
    return !lone || lone->whenDesignCurrent(again, again);
}

void mdiMain::closeLoneUntitledDocument(std::function<void()> then) {
    // If the main window is gone by the time the page answers, the retry does nothing, and then
    // never runs.
    const QPointer<mdiMain> self(this);
    if (!whenLoneUntitledKnown([self, then] {
            if (self) self->closeLoneUntitledDocument(then);
        }))
        return;
    // The lone document is looked up afresh because the retry may come after it changed. then runs
    // after the close whatever its outcome, since the bool is ignored.
    if (DocumentWindow* lone = loneUntitledDocument())
        lone->closeThen([then](bool) { then(); });
    else
        then();
}

void mdiMain::mnuFileNewProject_Click() {
    bool cancelled = false;
    const QString title = inputBox(QStringLiteral("Enter a name for the new project."),
                                   QStringLiteral("New Kavrin Project"), QStringLiteral("Project Title"), &cancelled)
                              .trimmed();
    // A cancelled box or a title that is blank after trimming stops before any file dialog opens.
    if (cancelled || title.isEmpty()) return;
    // Nothing of the open project changes until the new one's file exists.
    QString path;
    // The save dialog repeats until a name not yet taken is chosen. A cancelled dialog, an empty
    // name, or an empty result from fileOfChosenName ends everything with no change.
    for (;;) {
        CommonDialog dialog = projectFileDialog(QStringLiteral("Save Kavrin Project As"), this);
        if (!dialog.showSave() || dialog.fileName.isEmpty()) return;
        path = fileOfChosenName(projectFileNameFor(dialog.fileName), QStringLiteral("created"),
                                QStringLiteral("New Kavrin Project"));
        if (path.isEmpty()) return;
        // An existing file is never written over; the user is told and asked again.
        if (!entryExists(path)) break;
        msgBox(QStringLiteral("A project file by that name already exists in the specified folder.\n\n"
                              "Please select a different name or a different folder."),
               vbInformation | vbOKOnly, QStringLiteral("Project File Name Already Exists"));
    }
    Project created;
    created.title = title;
    created.created = projectTimeText();
    // Both times come from one projectTimeText call, so a new project's created and modified times
    // are equal.
    created.modified = created.created;
    QString error;
    // A new file gets a default TextFormat. An opened file keeps the format read from it, which
    // writeProject reuses.
    const TextFormat format;
    if (!writeProjectFile(path, created, format, &error)) {
        msgBox("The project file '" + path + "' could not be created.\n\n" + error, vbExclamation,
               QStringLiteral("New Kavrin Project"));
        return;
    }
    // The pane switches only after the new file was written.
    openProject(path, created, format);
    mnuOptionsProjectExplorer_Click();
}

void mdiMain::mnuFileOpenProject_Click() {
    CommonDialog dialog = projectFileDialog(QStringLiteral("Open Kavrin Project"), this);
    if (!dialog.showOpen() || dialog.fileName.isEmpty()) return;
    const QString path =
        fileOfChosenName(dialog.fileName, QStringLiteral("opened"), QStringLiteral("Open Kavrin Project"));
    if (path.isEmpty()) return;
    setBusy(true);
    // Read whole before anything changes: a file that is no project must neither replace the
    // open project nor be written over by its next change.
    Project opened;
    TextFormat format;
    QString error;
    const bool read = readProjectFile(path, &opened, &format, &error);
    // The busy state ends before either the error message or the new project's display.
    setBusy(false);
    if (!read) {
        msgBox(error, vbExclamation, QStringLiteral("Open Kavrin Project"));
        return;
    }
    openProject(path, opened, format);
    mnuOptionsProjectExplorer_Click();
}

// The keys are the three given to addButton in connectProjectCommands; any other key does nothing.
void mdiMain::tbrProjects_ButtonClick(const QString& key) {
    if (key == QLatin1String("new_project")) {
        mnuFileNewProject_Click();
    } else if (key == QLatin1String("open_project")) {
        mnuFileOpenProject_Click();
    } else if (key == QLatin1String("delete_project")) {
        // The Delete button is disabled without a path, but this guard holds however the key
        // arrives.
        if (projectFilePath.isEmpty()) return;
        // vbDefaultButton2 makes No the default answer, so pressing Enter does not delete.
        if (msgBox(QStringLiteral("Are you sure that you want to permanently delete this project?"),
                   vbYesNo | vbDefaultButton2 | vbExclamation, QStringLiteral("Confirm Project Delete")) != vbYes)
            return;
        // By the name's bytes: Qt's own file would reach another that shows alike.
        const bool there = entryExists(projectFilePath);
        // A file already gone is reported as such rather than as an unlink error. errno is read
        // straight after the failed unlink, before any other call can change it.
        if (!there || ::unlink(nativePath(projectFilePath).constData()) != 0) {
            const QString why = there ? QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.')
                                      : QStringLiteral("The file no longer exists.");
            msgBox("The project file '" + projectFilePath + "' could not be deleted.\n\n" + why, vbExclamation,
                   QStringLiteral("Error"));
            return;
        }
        // After a delete the pane shows no project, and the empty path disables Delete and the
        // title box.
        openProject(QString(), Project(), TextFormat());
    }
}

void mdiMain::txtProjects_Change() {
    // showProject's setText can fire this with no project open; with no path there is no file to
    // rename.
    if (projectFilePath.isEmpty()) return;
    const QString title = txtProjects->text().trimmed();
    // A setText from showProject with the same title also fires this, and returning here keeps it
    // from writing back. A title differing only in outer spaces writes nothing.
    if (title == project_.title) return;
    Project changed = project_;
    changed.title = title;
    changed.modified = projectTimeText();
    // Each accepted keystroke writes the file with a new modified time. When the write fails,
    // project_ keeps its old title while the box keeps the typed text.
    writeProject(changed, false);
}

void mdiMain::lstProjects_DblClick() {
    QListWidgetItem* item = lstProjects->currentItem();
    // With an empty list there may be no current item.
    const QString path = item ? item->text() : QString();
    if (path.isEmpty()) return;
    // A listed path whose file has since gone is reported and not opened.
    if (!fileExists(path)) {
        msgBox("The file '" + path + "' no longer exists.", vbExclamation, QStringLiteral("File Not Found"));
        return;
    }
    setBusy(true);
    openFile(path);
    setBusy(false);
}

void mdiMain::lstProjects_MouseUp(int button, int, int x, int y) {
    // A left-button release does nothing; any other button opens the project menu.
    if (button == vbLeftButton) return;
    frmMenu* menu = frmMenuInstance();
    const bool open = !projectFilePath.isEmpty();
    const bool selected = !selectedProjectFiles().isEmpty();
    // Add needs an open project, Remove needs one plus a selection, and Edit needs only a
    // selection.
    menu->mnuProjectAdd->setEnabled(open);
    menu->mnuProjectRemove->setEnabled(open && selected);
    menu->mnuProjectEdit->setEnabled(selected);
    // The x and y values are viewport coordinates, so the viewport maps them to the screen.
    menu->mnuProject->popup(lstProjects->viewport()->mapToGlobal(QPoint(x, y)));
}

}  // namespace kavrin
