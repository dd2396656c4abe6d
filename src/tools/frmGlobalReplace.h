#pragma once
// Extended Replace: replaces a text in the active document, in every open document, or in
// every file of one type in a folder (and its sub-folders), then lists what changed. Files are
// changed byte for byte outside the replaced text, each with an optional backup; a document that
// holds a file with unsaved changes gets the replacement in its window instead. A folder run
// holds the user interface until it ends: one file a turn of the event loop, so that the status
// label shows each file, with the user's input refused (not kept for later) meanwhile.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>

#include "platform/files/ownfiles.h"
#include "platform/forms/form.h"
#include "platform/system/inputhold.h"
#include "tools/replaceinfiles.h"

namespace kavrin {

class DocumentWindow;

class frmGlobalReplace : public Form {
    Q_OBJECT
public:
    explicit frmGlobalReplace(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* txtFind = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtReplace = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* optFile = nullptr;
    QRadioButton* optAllFiles = nullptr;
    QRadioButton* optFolder = nullptr;
    QComboBox* cboFilter = nullptr;
    QLineEdit* txtFolder = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QCheckBox* chkSubFolders = nullptr;
    QCheckBox* chkMatchCase = nullptr;
    QCheckBox* chkWholeWords = nullptr;
    QCheckBox* chkBackup = nullptr;
    QPushButton* cmdReplaceAll = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* lblSearch = nullptr;
    QLabel* lblStatus = nullptr;

    void txtFind_Change();
    void optFile_Click();
    void optAllFiles_Click();
    void optFolder_Click();
    void cmdBrowse_Click();
    void cmdReplaceAll_Click();
    void cmdClose_Click();

    // From Replace All until everything after the run is done (and replaceFinished has come).
    bool running() const { return running_; }
    // Calls `then` once the run that goes has ended and all that follows it is done (its
    // question, its results), at once when nothing runs: the program's close waits for a folder
    // run so, as the run cannot be undone and its results are the only record of what changed.
    void whenRunEndedThen(std::function<void()> then);

    // State of the last run, readable for tests.
    QStringList resultLines;
    QStringList resultPaths;
    int resultCount = 0;
    qint64 totalReplacements = 0;
    QString filterText;

signals:
    // A run has ended and all that follows it is done: documents changed or reloaded, the
    // results shown. Runs over documents end within Replace All; a folder run ends later.
    void replaceFinished();

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void message(const QString& text, int buttons, int* answer = nullptr);
    void enableFolderControls(bool on);
    void addEntry(const ReplaceEntry& entry);
    // Replaces in one document as one undo step; the number of replacements.
    int replaceInDocument(DocumentWindow* doc, ReplaceEntry::Kind kind = ReplaceEntry::Kind::Replaced);
    void startFolderRun(const QString& folder, bool subFolders);
    void folderStep(const std::function<void(bool)>& then);
    void folderRunEnded();
    void startJournal(const QString& folder, bool subFolders);
    void journalLines(const QVector<ReplaceEntry>& entries, qsizetype from);
    // What follows every run: `mode` 1 current file, 2 all open files, 3 and 4 a folder.
    void finishRun(int mode, const QStringList& rewritten);
    // Documents that held a file the run rewrote hold the program's own write, not another's.
    void ownTheRewrites(const FolderReplaceRun& run);
    void reloadChangedDocuments(const QStringList& rewritten);
    void showResults(const QVector<ReplaceEntry>& entries, bool folderMode);

    ReplaceRequest request_;
    QVector<ReplaceEntry> entries_;
    bool running_ = false;
    int runMode_ = 0;
    std::unique_ptr<FolderReplaceRun> run_;
    std::unique_ptr<InputHold> hold_;
    // The record of a folder run on disk, a line as each file is done (see replaceJournalPath).
    OwnLog journal_;
    qsizetype journaled_ = 0;
    std::function<void()> then_;
    class TypingFields* typing_ = nullptr;
};

// Where a folder run keeps its results as it goes, for the time the program cannot show them
// (killed, or its display lost, before the run ends): the results of the last folder run.
QString replaceJournalPath();

// The one Extended Replace window, or nullptr when it is not loaded; created when `create` is set.
frmGlobalReplace* globalReplaceForm(bool create = false);

}  // namespace kavrin
