#pragma once
// One run of Replace in many files over a folder (and its sub-folders): the files are listed
// before any of them changes, then each file that holds the text is rewritten with its backup.
// The run touches no window: it goes a step at a time (the listing, then one file a step), so
// the window can take one step per turn of the event loop and repaint its status in between.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

#include "platform/files/textfile.h"
#include "tools/filereplace.h"
#include "tools/folderwalk.h"

namespace kavrin {

class TreeWalk;

// One line of the results.
struct ReplaceEntry {
    enum class Kind {
        Replaced,    // the file (or document) changed, `count` times
        Skipped,     // holds the text but was left alone, for `reason`
        Failed,      // could not be read or written, `errorNumber` and `reason`
        InDocument,  // open with unsaved changes: the replacement belongs in its window
        InWindow,    // replaced in the window that holds it, `count` times; the file is as it was
    };
    Kind kind = Kind::Replaced;
    QString path;
    int count = 0;
    int errorNumber = 0;
    QString reason;

    // "path<TAB>count", "Error n<TAB>path - reason", "Skipped<TAB>path - reason" or
    // "path<TAB>count - replaced in its window only; ...".
    QString line() const;
    // The line as the record on disk keeps it: the same, with each byte of the path (and the
    // reason) that is not printable or not UTF-8 escaped (\xE9, \n, a backslash as \\), so that
    // every file has one line that names it exactly.
    QByteArray recordLine() const;
};

// `text` (a path, or a text that holds paths) with what the record escapes escaped.
QByteArray recordText(const QString& text);

// The entry a file gets for what happened to it; none (nullopt) when it did not hold the text.
std::optional<ReplaceEntry> entryFor(const QString& path, const FileReplaceOutcome& outcome);

struct FolderReplaceRun {
    FolderReplaceRun();
    ~FolderReplaceRun();
    FolderReplaceRun(const FolderReplaceRun&) = delete;
    FolderReplaceRun& operator=(const FolderReplaceRun&) = delete;

    QString folder;
    QString pattern;  // e.g. "*.html"; "*.*" is every file
    bool subFolders = false;
    ReplaceRequest request;
    // Files (as the system resolves their paths) that documents hold with unsaved changes: they
    // are listed as InDocument and never changed on disk.
    QSet<QString> held;

    QVector<ReplaceEntry> entries;
    qint64 totalReplacements = 0;
    // The stamps of each rewritten file (by the path listed) as the run read it and as it wrote
    // it: a document that had read the first holds the file as it was, and the second is the
    // program's own work, not another program's.
    QHash<QString, FileReplaceOutcome> rewrites;

    // What the next step works on: the folder being listed or the file to replace; "" at the end.
    QString upcoming() const;
    // Lists the folders, then the files of one folder, or replaces in one file. False when
    // nothing was left to do.
    bool step();
    // Every step, one after another.
    void run();
    // Replaces in a file the run listed as InDocument, as every other file was replaced (the
    // window that held it has gone since).
    FileReplaceOutcome replaceHeld(const QString& path);

private:
    std::unique_ptr<TreeWalk> walk_;
    QStringList folders_;
    qsizetype listed_ = -1;  // folders whose files are listed; -1 before the folders are
    QVector<QVector<ListedFile>> filesByFolder_;
    QHash<QString, ListedFile> heldFiles_;
    qsizetype folderAt_ = 0;  // the folder and file the next replacement is in
    qsizetype fileAt_ = 0;
};

}  // namespace kavrin
