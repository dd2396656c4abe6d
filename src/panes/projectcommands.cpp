// The project list's pop-up commands: open the chosen files, add a file, remove the chosen ones.
#include "documents/documentwindow.h"
#include "documents/fileops.h"
#include "documents/globals.h"
#include "mainwindow/frmDontShow.h"
#include "mainwindow/mdiMain.h"
#include "panes/frmMenu.h"
#include "panes/projectfile.h"
#include "platform/forms/commondialog.h"
#include "platform/forms/msgbox.h"
#include "platform/system/screen.h"

namespace kavrin {

namespace {

// This limit is checked before each file in mnuProjectEdit_Click. The message text repeats the
// number, so change both together.
constexpr int kMaxDocuments = 99;

// The notice is shown only while noticeWanted allows it for this key, and callers use it only
// after saveProject returned true.
void noticeAutoSave() {
    if (noticeWanted(QStringLiteral("ProjectAutoSave")))
        showNotice(QStringLiteral("Changes to your project have automatically been saved."),
                   QStringLiteral("Project Autosave"), QString());
}

}  // namespace

void frmMenu::buildProjectMenu() {
    mnuProject = new QMenu(this);
    mnuProject->setObjectName(QStringLiteral("mnuProject"));
    mnuProjectEdit = mnuProject->addAction(QStringLiteral("Edit File"));
    mnuProject->addSeparator();
    mnuProjectAdd = mnuProject->addAction(QStringLiteral("Add File"));
    mnuProjectRemove = mnuProject->addAction(QStringLiteral("Remove File"));
    connect(mnuProjectEdit, &QAction::triggered, this, &frmMenu::mnuProjectEdit_Click);
    connect(mnuProjectAdd, &QAction::triggered, this, &frmMenu::mnuProjectAdd_Click);
    connect(mnuProjectRemove, &QAction::triggered, this, &frmMenu::mnuProjectRemove_Click);
}

// Opens the selected project files. A lone untitled document is closed first, and the remaining
// steps run in its continuation. Files then open one at a time through openFilesInTurn, with the
// callback deciding each one.
void frmMenu::mnuProjectEdit_Click() {
    mdiMain* main = mainWindow;
    if (!main) return;
    const QStringList paths = main->selectedProjectFiles();
    if (paths.isEmpty()) return;
    setBusy(true);
    // The continuations may run later, so a guarded pointer makes them do nothing once the main
    // window is gone.
    const QPointer<mdiMain> owner(main);
    main->closeLoneUntitledDocument([owner, paths] {
        if (!owner) return;
        owner->openFilesInTurn(paths, [owner](const QString& path) {
            // The count is checked before each file. If each open adds one document, with 98 open
            // and three selected, the first file opens and the second gets this message and false.
            if (Form::documentCount() >= kMaxDocuments) {
                setBusy(false);
                msgBox(QStringLiteral("You already have 99 documents open."), vbInformation,
                       QStringLiteral("Error: Too Many Open Documents."));
                return false;
            }
            // The path is compared with every open document using samePath. A match is brought
            // forward instead of being opened a second time.
            DocumentWindow* open = nullptr;
            for (DocumentWindow* doc : documentWindows())
                if (samePath(doc->filePath, path)) open = doc;
            if (open) {
                msgBox("The file '" + path + "' is already open.", vbInformation, QStringLiteral("File Already Open"));
                owner->bringDocumentForward(open);
            } else {
                owner->openFile(path);
            }
            return true;
        });
    });
}

// Adds a single file, and only while a project is open. The dialog starts in the project's folder,
// and an empty result from fileOfChosenName ends the command with no change.
void frmMenu::mnuProjectAdd_Click() {
    mdiMain* main = mainWindow;
    if (!main || projectFilePath.isEmpty()) return;
    CommonDialog dialog;
    dialog.dialogTitle = QStringLiteral("Add File To Project");
    dialog.initDir = projectFolderOf(projectFilePath);
    dialog.filter = fileDialogFilter;
    dialog.flags = 0x201004;
    dialog.owner = main;
    if (!dialog.showOpen() || dialog.fileName.isEmpty()) return;
    const QString path = fileOfChosenName(dialog.fileName, QStringLiteral("added"), QStringLiteral("Add File To Project"));
    if (path.isEmpty()) return;
    // contains compares text exactly, so the same file written as a different path string is not
    // caught here.
    if (main->project().files.contains(path)) {
        msgBox(QStringLiteral("This project already contains the selected file.\n\nPlease select another file."),
               vbExclamation, QStringLiteral("File Already Selected"));
        return;
    }
    // The change is made on a copy of the project and passed to saveProject whole, and the notice
    // depends on its result.
    Project changed = main->project();
    changed.files << path;
    changed.modified = projectTimeText();
    setBusy(true);
    const bool saved = main->saveProject(changed);
    setBusy(false);
    if (saved) noticeAutoSave();
}

// The default button is No. The file list is rebuilt from the list rows that are not selected
// instead of being removed from project().files, so it relies on each row's text being its stored
// path.
void frmMenu::mnuProjectRemove_Click() {
    mdiMain* main = mainWindow;
    if (!main || projectFilePath.isEmpty()) return;
    if (msgBox(QStringLiteral("Remove selected file(s) from project?"), vbYesNo | vbDefaultButton2 | vbExclamation,
               QStringLiteral("Confirm Remove File")) != vbYes)
        return;
    Project changed = main->project();
    changed.files.clear();
    // For example, rows a, b and c with b selected give the files a and c, in row order.
    for (int row = 0; row < main->lstProjects->count(); ++row)
        if (!main->lstProjects->item(row)->isSelected()) changed.files << main->lstProjects->item(row)->text();
    changed.modified = projectTimeText();
    if (main->saveProject(changed)) noticeAutoSave();
}

}  // namespace kavrin
