#include "tools/frmGlobalReplace.h"

#include <QPointer>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "documents/colouring/colorcoding.h"
#include "documents/colouring/colorops.h"
#include "documents/colouring/colorrtf.h"
#include "documents/docstate.h"
#include "documents/documentwindow.h"
#include "documents/fileops.h"
#include "documents/globals.h"
#include "mainwindow/mdiMain.h"
#include "platform/files/filenames.h"
#include "platform/forms/msgbox.h"
#include "platform/system/screen.h"
#include "platform/files/textfile.h"
#include "tagdialogs/tagdialog.h"
#include "tools/documentedit.h"
#include "tools/frmSearchResults.h"
#include "tools/textsearch.h"
#include "tools/toolwindow.h"

namespace kavrin {

namespace {

QPointer<frmGlobalReplace>& instance() {
    static QPointer<frmGlobalReplace> f;
    return f;
}

}  // namespace

frmGlobalReplace* globalReplaceForm(bool create) {
    QPointer<frmGlobalReplace>& f = instance();
    if (f && f->isUnloading()) f = nullptr;
    if (!f && create) f = new frmGlobalReplace(mainWindow);
    return f;
}

frmGlobalReplace::frmGlobalReplace(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("frmGlobalReplace"));
    makeToolWindow(this);
    setCaption(QStringLiteral("Extended Replace"));

    Label1 = new QLabel(QStringLiteral("Find What:"), this);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    Label2 = new QLabel(QStringLiteral("Replace With:"), this);
    txtReplace = new QLineEdit(this);
    txtReplace->setObjectName(QStringLiteral("txtReplace"));

    Frame2 = new QGroupBox(QStringLiteral("Search"), this);
    optFile = new QRadioButton(QStringLiteral("Current File"), Frame2);
    optAllFiles = new QRadioButton(QStringLiteral("All Open Files"), Frame2);
    optFolder = new QRadioButton(QStringLiteral("All Files Of The Following Type In The Following Folder"), Frame2);
    optFile->setChecked(true);
    cboFilter = new QComboBox(Frame2);
    cboFilter->setEditable(true);
    cboFilter->addItems({QStringLiteral("*.html"), QStringLiteral("*.htm"), QStringLiteral("*.txt"),
                         QStringLiteral("*.*")});
    cboFilter->setEditText(QStringLiteral("*.html"));
    cboFilter->setFixedWidth(twipsToPixels(1200));
    txtFolder = new QLineEdit(Frame2);
    cmdBrowse = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString(), Frame2);
    cmdBrowse->setToolTip(QStringLiteral("Browse"));
    cmdBrowse->setAccessibleName(QStringLiteral("Browse"));
    chkSubFolders = new QCheckBox(QStringLiteral("Search Sub Folders"), Frame2);
    auto* searchLayout = new QGridLayout(Frame2);
    searchLayout->addWidget(optFile, 0, 0, 1, 3);
    searchLayout->addWidget(optAllFiles, 1, 0, 1, 3);
    searchLayout->addWidget(optFolder, 2, 0, 1, 3);
    searchLayout->addWidget(cboFilter, 3, 0);
    searchLayout->addWidget(txtFolder, 3, 1);
    searchLayout->addWidget(cmdBrowse, 3, 2);
    searchLayout->addWidget(chkSubFolders, 4, 0, 1, 3);
    searchLayout->setColumnStretch(1, 1);

    chkMatchCase = new QCheckBox(QStringLiteral("Match Case"), this);
    chkWholeWords = new QCheckBox(QStringLiteral("Find Whole Words Only"), this);
    chkBackup = new QCheckBox(QStringLiteral("Make Backups"), this);

    cmdReplaceAll = new QPushButton(QStringLiteral("&Replace All"), this);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    for (QPushButton* b : {cmdReplaceAll, cmdClose, cmdBrowse}) b->setAutoDefault(false);
    cmdReplaceAll->setDefault(true);
    cmdReplaceAll->setEnabled(false);

    lblSearch = new QLabel(QStringLiteral("Searching:"), this);
    lblSearch->hide();
    lblStatus = new QLabel(this);
    lblStatus->setMinimumWidth(1);
    lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtFind, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(txtReplace, 1, 1);
    grid->addWidget(Frame2, 2, 0, 1, 2);
    auto* options = new QHBoxLayout();
    options->addWidget(chkMatchCase);
    options->addWidget(chkWholeWords);
    options->addWidget(chkBackup);
    options->addStretch(1);
    grid->addLayout(options, 3, 0, 1, 2);
    // The run's status has its row whose room is kept while it is hidden: the window keeps its
    // size through a run instead of growing a strip it never gives back.
    auto* status = new QHBoxLayout();
    status->addWidget(lblSearch);
    status->addWidget(lblStatus, 1);
    QSizePolicy searching = lblSearch->sizePolicy();
    searching.setRetainSizeWhenHidden(true);
    lblSearch->setSizePolicy(searching);
    grid->addLayout(status, 4, 0, 1, 3);
    auto* buttons = new QVBoxLayout();
    buttons->addWidget(cmdReplaceAll);
    buttons->addWidget(cmdClose);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 2, 5, 1);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(twipsToPixels(8400));

    setTabOrder(txtFind, txtReplace);
    setTabOrder(txtReplace, optFile);
    setTabOrder(optFile, cboFilter);
    setTabOrder(cboFilter, txtFolder);
    setTabOrder(txtFolder, cmdBrowse);
    setTabOrder(cmdBrowse, chkSubFolders);
    setTabOrder(chkSubFolders, chkMatchCase);
    setTabOrder(chkMatchCase, chkWholeWords);
    setTabOrder(chkWholeWords, chkBackup);
    setTabOrder(chkBackup, cmdReplaceAll);
    setTabOrder(cmdReplaceAll, cmdClose);

    enableFolderControls(false);
    // While a field is being typed in, Enter does not start a run.
    typing_ = new TypingFields(cmdReplaceAll, {txtFind, txtReplace});
    connect(txtFind, &QLineEdit::textChanged, this, [this] { txtFind_Change(); });
    connect(optFile, &QRadioButton::clicked, this, [this] { optFile_Click(); });
    connect(optAllFiles, &QRadioButton::clicked, this, [this] { optAllFiles_Click(); });
    connect(optFolder, &QRadioButton::clicked, this, [this] { optFolder_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdReplaceAll, &QPushButton::clicked, this, [this] { cmdReplaceAll_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void frmGlobalReplace::Form_Load() {
    adjustSize();
    placeToolWindow(this);
    if (DocumentWindow* doc = activeDocument(); doc && doc->txtMain->selLength() > 0)
        txtFind->setText(doc->txtMain->selText());
    // The folder the file explorer shows is where the user works.
    const QString explorer = mainWindow ? mainWindow->fileListFolder() : QString();
    txtFolder->setText(QDir::toNativeSeparators(explorer.isEmpty() ? absolutePath(QStringLiteral(".")) : explorer));
    txtFind->setFocus();
}

void frmGlobalReplace::Form_QueryUnload(int& cancel, int unloadMode) {
    (void)unloadMode;
    // Its Close is disabled while a run goes, and so is its close button; the program's own
    // close waits for the run first (whenRunEndedThen).
    if (running_) cancel = 1;
}

void frmGlobalReplace::whenRunEndedThen(std::function<void()> then) {
    if (!then) return;
    if (!running_) {
        then();
        return;
    }
    if (then_) {
        then_ = [earlier = std::move(then_), later = std::move(then)] {
            earlier();
            later();
        };
        return;
    }
    then_ = std::move(then);
}

void frmGlobalReplace::message(const QString& text, int buttons, int* answer) {
    const int result = toolMessage(this, text, buttons);
    if (answer) *answer = result;
}

void frmGlobalReplace::txtFind_Change() { cmdReplaceAll->setEnabled(!txtFind->text().isEmpty()); }

void frmGlobalReplace::enableFolderControls(bool on) {
    for (QWidget* w : {static_cast<QWidget*>(chkSubFolders), static_cast<QWidget*>(cboFilter),
                       static_cast<QWidget*>(txtFolder), static_cast<QWidget*>(cmdBrowse)})
        w->setEnabled(on);
}

void frmGlobalReplace::optFile_Click() {
    chkSubFolders->setChecked(false);
    enableFolderControls(false);
}

void frmGlobalReplace::optAllFiles_Click() { optFile_Click(); }

void frmGlobalReplace::optFolder_Click() { enableFolderControls(true); }

void frmGlobalReplace::cmdBrowse_Click() {
    txtFolder->setText(browseForFolder(QStringLiteral("Select A Folder")));
}

void frmGlobalReplace::addEntry(const ReplaceEntry& entry) {
    entries_ << entry;
    resultLines << entry.line();
    resultPaths << entry.path;
    resultCount = int(entries_.size());
}

int frmGlobalReplace::replaceInDocument(DocumentWindow* doc, ReplaceEntry::Kind kind) {
    lblStatus->setText(doc->filePath);
    lblStatus->repaint();
    RichTextBox* editor = doc->txtMain;
    const QString text = editor->text();
    // As the editor holds it: a line break typed or pasted as a lone LF (or CR) is CR LF there,
    // and the span below is measured so. The page is saved with its own line ends.
    const QString replacement = withCrLfBreaks(request_.replacement);
    const QVector<qsizetype> hits = replacementHits(text, request_.find, replacement, request_.flags);
    if (hits.isEmpty()) return 0;

    if (request_.backups && !isUntitledPath(doc->filePath) && fileExists(doc->filePath)) {
        // The backup is the file as it stands on disk, byte for byte. Without one the document
        // stays as it is, as a page on disk does: the page gets its one line, with the number
        // a folder run gives the same case.
        FileReplaceOutcome failure;
        if (!backUpFile(doc->filePath, &failure)) {
            addEntry({ReplaceEntry::Kind::Failed, doc->filePath, 0, failure.errorNumber, failure.reason});
            return 0;
        }
    }

    // One edit from the first hit to the end of the last: one undo step brings all of it back.
    const qsizetype findLength = request_.find.size();
    const qsizetype first = hits.front();
    const qsizetype end = hits.back() + findLength;
    QVector<qsizetype> local = hits;
    for (qsizetype& h : local) h -= first;
    const QString span =
        applyReplacements(QStringView(text).mid(first, end - first), local, findLength, replacement);
    editor->setRedraw(false);
    replaceDocumentRange(doc, int(first), int(end - first), span);
    editor->setRedraw(true);
    doc->fileSaved = false;
    setFileSaved(doc, false);
    if (editor->tag == QLatin1String("T")) colorCodeDocument(doc);

    const int count = int(hits.size());
    totalReplacements += count;
    addEntry({kind, doc->filePath, count, 0, QString()});
    return count;
}

void frmGlobalReplace::startFolderRun(const QString& folder, bool subFolders) {
    run_ = std::make_unique<FolderReplaceRun>();
    run_->folder = folder;
    run_->pattern = filterText;
    run_->subFolders = subFolders;
    run_->request = request_;
    // Nothing can change a document while the run goes: which ones hold edits of their own is
    // known once and for all.
    for (DocumentWindow* doc : documentWindows()) {
        if (doc->fileSaved || isUntitledPath(doc->filePath)) continue;
        const QString canonical = canonicalPath(doc->filePath);
        if (!canonical.isEmpty()) run_->held.insert(canonical);
    }
    startJournal(folder, subFolders);
    // Keys and clicks meanwhile are refused, not kept: none of them may change a document or a
    // file under the run, start a second run, or land in the questions and results that follow.
    hold_ = std::make_unique<InputHold>();
    runInTurnsThen(
        this, PTRDIFF_MAX, [this](std::ptrdiff_t, const std::function<void(bool)>& then) { folderStep(then); },
        [this] {
            // One turn more under the hold: keys typed while the last file was replaced are
            // refused too, and none of them answers the question or the results that follow.
            QTimer::singleShot(0, this, &frmGlobalReplace::folderRunEnded);
        });
}

void frmGlobalReplace::folderStep(const std::function<void(bool)>& then) {
    if (!run_) return then(false);
    const QString upcoming = run_->upcoming();
    if (!upcoming.isEmpty()) {
        lblStatus->setText(lblStatus->fontMetrics().elidedText(QDir::toNativeSeparators(upcoming), Qt::ElideMiddle,
                                                               lblStatus->width()));
        lblStatus->repaint();
    }
    const bool more = run_->step();
    journalLines(run_->entries, journaled_);
    journaled_ = run_->entries.size();
    then(more);
}

QString replaceJournalPath() { return userDataPath + QStringLiteral("replace-results.txt"); }

void frmGlobalReplace::startJournal(const QString& folder, bool subFolders) {
    journaled_ = 0;
    // One line whatever the texts hold.
    const auto oneLine = [](QString text) {
        return text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    };
    const QByteArray header = QStringLiteral("Extended Replace of \"%1\" with \"%2\" in ")
                                  .arg(oneLine(request_.find), oneLine(request_.replacement))
                                  .toUtf8() +
                              recordText(folder) +
                              QStringLiteral(" (%1%2), started %3\n")
                                  .arg(filterText, subFolders ? QStringLiteral(" and its sub-folders") : QString(),
                                       QDateTime::currentDateTime().toString(Qt::ISODate))
                                  .toUtf8();
    // Without a record the run goes on all the same: its results show when it ends.
    journal_.start(replaceJournalPath(), header);
}

void frmGlobalReplace::journalLines(const QVector<ReplaceEntry>& entries, qsizetype from) {
    if (!journal_.started()) return;
    QByteArray lines;
    for (qsizetype i = from; i < entries.size(); ++i) {
        // Replaced in its window once the run has ended: recorded then.
        if (entries[i].kind == ReplaceEntry::Kind::InDocument) continue;
        lines += entries[i].recordLine() + '\n';
    }
    if (!lines.isEmpty()) journal_.add(lines);
}

void frmGlobalReplace::folderRunEnded() {
    hold_.reset();
    if (!run_) return;
    const std::unique_ptr<FolderReplaceRun> run = std::move(run_);
    totalReplacements += run->totalReplacements;
    ownTheRewrites(*run);

    QStringList rewritten;
    for (const ReplaceEntry& entry : run->entries) {
        if (entry.kind == ReplaceEntry::Kind::InDocument) {
            const qsizetype before = entries_.size();
            const auto record = qScopeGuard([this, before] { journalLines(entries_, before); });
            const QString canonical = canonicalPath(entry.path);
            DocumentWindow* holder = nullptr;
            for (DocumentWindow* doc : documentWindows()) {
                if (isUntitledPath(doc->filePath) || canonicalPath(doc->filePath) != canonical) continue;
                if (!holder || !doc->fileSaved) holder = doc;
            }
            // The window holds the user's edits: the replacement goes in there, and the file
            // stays as it is until the page is saved.
            if (holder) {
                replaceInDocument(holder, ReplaceEntry::Kind::InWindow);
                continue;
            }
            // Its window went meanwhile: the file is as the user left it, and is replaced as
            // every other file was.
            const FileReplaceOutcome outcome = run->replaceHeld(entry.path);
            if (const std::optional<ReplaceEntry> done = entryFor(entry.path, outcome)) {
                if (done->kind == ReplaceEntry::Kind::Replaced) {
                    rewritten << entry.path;
                    totalReplacements += done->count;
                }
                addEntry(*done);
            }
            continue;
        }
        if (entry.kind == ReplaceEntry::Kind::Replaced) rewritten << entry.path;
        addEntry(entry);
    }
    if (journal_.started()) {
        journal_.add(QStringLiteral("Finished: Num Files:  %1, Total Replacements:  %2\n")
                         .arg(trimNumber(resultCount), trimNumber(totalReplacements))
                         .toUtf8());
        journal_.close();
    }
    finishRun(runMode_, rewritten);
}

void frmGlobalReplace::ownTheRewrites(const FolderReplaceRun& run) {
    if (run.rewrites.isEmpty()) return;
    QHash<QString, const FileReplaceOutcome*> byFile;
    for (auto it = run.rewrites.cbegin(); it != run.rewrites.cend(); ++it) byFile.insert(canonicalPath(it.key()), &*it);
    for (DocumentWindow* doc : documentWindows()) {
        if (isUntitledPath(doc->filePath)) continue;
        const FileReplaceOutcome* rewrite = byFile.value(canonicalPath(doc->filePath));
        // Only a document that held the file as the run found it: what another program wrote
        // before the run stays another program's change.
        if (rewrite && doc->diskStamp == rewrite->before) doc->diskStamp = rewrite->after;
    }
}

void frmGlobalReplace::finishRun(int mode, const QStringList& rewritten) {
    const QPointer<frmGlobalReplace> self(this);
    cmdClose->setEnabled(true);
    setBusy(false);
    lblStatus->clear();
    lblSearch->hide();
    if (showPanel && mainWindow) mainWindow->populateFileList();
    if (mode >= 3) reloadChangedDocuments(rewritten);
    if (!self) return;
    if (mode <= 2) {
        if (DocumentWindow* doc = activeDocument()) {
            doc->txtMain->select(0, 0);
            doc->txtMain->viewport()->update();
        }
    }
    // Shown also when the program is on its way out: they are the one record of what changed.
    showResults(entries_, mode >= 3);
    if (!self) return;
    running_ = false;
    txtFind_Change();
    std::function<void()> then = std::move(then_);
    then_ = nullptr;
    emit replaceFinished();
    if (!self) return;
    // The close of the program goes on from the event loop, not from inside this window.
    if (then) QTimer::singleShot(0, qApp, then);
}

void frmGlobalReplace::reloadChangedDocuments(const QStringList& rewritten) {
    QSet<QString> changed;
    for (const QString& path : rewritten) changed.insert(canonicalPath(path));
    QVector<QPointer<DocumentWindow>> docs;
    for (DocumentWindow* doc : documentWindows()) {
        // A document with edits of its own is never reloaded over them.
        if (!doc->fileSaved || isUntitledPath(doc->filePath)) continue;
        if (changed.contains(canonicalPath(doc->filePath))) docs << doc;
    }
    if (docs.isEmpty()) return;
    int answer = vbNo;
    message(QStringLiteral("One or more open files were changed by this action.\n\nWould you like to reload them?"),
            vbYesNo + vbExclamation, &answer);
    if (answer != vbYes) return;
    for (const QPointer<DocumentWindow>& doc : docs) {
        if (!doc) continue;
        // Only a file that reads back whole takes the window's place.
        const TextFileResult check = readTextFile(doc->filePath);
        if (!check.ok) continue;
        ignoreChange = true;
        doc->clearDocument();
        doc->loadDocumentFile(doc->filePath);
        doc->fileSaved = true;
        setFileSaved(doc, true);
        ignoreChange = false;
        if (doc->txtMain->tag == QLatin1String("T")) colorCodeDocument(doc);
    }
    // Clearing a window set the shared Undo and Redo items for it; they belong to the active one.
    if (DocumentWindow* active = activeDocument()) {
        enableUndo(active->undoI >= 1);
        enableRedo(active->redoI >= 1);
    }
}

void frmGlobalReplace::showResults(const QVector<ReplaceEntry>& entries, bool folderMode) {
    auto* results = new frmSearchResults(dialogOwner());
    results->setResults(entries, folderMode ? filterText : QString(), totalReplacements);
    QPointer<QWidget> self(this);
    const bool hadKeyboard = isActiveWindow();
    runModal(results);
    takeKeyboardBack(self, hadKeyboard);
}

void frmGlobalReplace::cmdReplaceAll_Click() {
    if (running_ || txtFind->text().isEmpty()) return;
    // ---- What to search, and whether it may start ----
    int mode = optFile->isChecked() ? 1 : optAllFiles->isChecked() ? 2 : 0;
    QString folder = QDir::fromNativeSeparators(txtFolder->text().trimmed());
    if (mode == 0) {
        // The folder picker gives a name that is not UTF-8 as Qt shows it.
        if (!folder.isEmpty() && !isFolderPath(folder))
            if (const QString behind = pathBehindLossyName(folder); !behind.isEmpty()) folder = behind;
        if (folder.isEmpty() || !isFolderPath(folder)) {
            message(QStringLiteral("The folder you have specified does not exist."), vbOKOnly + vbExclamation);
            return;
        }
        mode = chkSubFolders->isChecked() ? 4 : 3;
    }
    if (mode <= 2) {
        if (documentWindows().isEmpty()) {
            message(QStringLiteral("No documents have been opened."), vbOKOnly + vbInformation);
            return;
        }
    } else {
        int answer = vbNo;
        message(QStringLiteral("Please note that this procedure cannot be undone.\n\nDo you wish to proceed?"),
                vbYesNo + vbInformation, &answer);
        if (answer != vbYes) return;
    }
    repaint();

    // ---- The run ----
    totalReplacements = 0;
    resultCount = 0;
    resultLines.clear();
    resultPaths.clear();
    entries_.clear();
    request_.find = txtFind->text();
    request_.replacement = txtReplace->text();
    request_.flags = (chkMatchCase->isChecked() ? searchMatchCase : 0) + (chkWholeWords->isChecked() ? searchWholeWord : 0);
    request_.backups = chkBackup->isChecked();
    if (!folder.endsWith(u'/')) folder += u'/';
    filterText = cboFilter->currentText().trimmed();
    if (filterText.isEmpty()) {
        filterText = QStringLiteral("*.html");
        cboFilter->setEditText(filterText);
    }

    running_ = true;
    runMode_ = mode;
    setBusy(true);
    cmdClose->setEnabled(false);
    lblSearch->show();
    if (mode >= 3) {
        // The rest follows when the run has ended.
        startFolderRun(folder, mode == 4);
        return;
    }
    if (mode == 1) {
        if (DocumentWindow* doc = activeDocument()) replaceInDocument(doc);
    } else {
        for (DocumentWindow* doc : documentWindows()) replaceInDocument(doc);
    }
    finishRun(mode, {});
}

void frmGlobalReplace::cmdClose_Click() {
    if (!running_) unload();
}

void frmGlobalReplace::keyPressEvent(QKeyEvent* event) {
    answerDialogKeys(
        event,
        [this] {
            if (!pressFocusedButton() && !typing_->typing() && cmdReplaceAll->isEnabled()) cmdReplaceAll_Click();
        },
        [this] { cmdClose_Click(); });
}


}  // namespace kavrin
