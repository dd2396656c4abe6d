#include "tools/replaceinfiles.h"
#include "platform/files/filenames.h"

#include "tools/folderwalk.h"

namespace kavrin {

QString ReplaceEntry::line() const {
    switch (kind) {
    case Kind::Failed:
        return QStringLiteral("Error ") + QString::number(errorNumber) + u'\t' + path + QStringLiteral(" - ") + reason;
    case Kind::Skipped:
        return QStringLiteral("Skipped\t") + path + QStringLiteral(" - ") + reason;
    case Kind::Replaced:
    case Kind::InDocument:
        break;
    }
    return path + u'\t' + QString::number(count);
}

std::optional<ReplaceEntry> entryFor(const QString& path, const FileReplaceOutcome& outcome) {
    switch (outcome.kind) {
    case FileReplaceOutcome::Kind::NoHit:
        break;
    case FileReplaceOutcome::Kind::Replaced:
        return ReplaceEntry{ReplaceEntry::Kind::Replaced, path, outcome.count, 0, QString()};
    case FileReplaceOutcome::Kind::Skipped:
        return ReplaceEntry{ReplaceEntry::Kind::Skipped, path, 0, 0, outcome.reason};
    case FileReplaceOutcome::Kind::Failed:
        return ReplaceEntry{ReplaceEntry::Kind::Failed, path, 0, outcome.errorNumber, outcome.reason};
    }
    return std::nullopt;
}

FolderReplaceRun::FolderReplaceRun() = default;
FolderReplaceRun::~FolderReplaceRun() = default;

QString FolderReplaceRun::upcoming() const {
    if (listed_ < 0) return folder;
    if (listed_ < folders_.size()) return folders_[listed_];
    for (qsizetype f = folderAt_, i = fileAt_; f < filesByFolder_.size(); ++f, i = 0)
        if (i < filesByFolder_[f].size()) return filesByFolder_[f][i];
    return QString();
}

bool FolderReplaceRun::step() {
    // Every file is listed before the first one changes: backups and rewritten files must not
    // turn up in the listing, and a second name of a file must be known before it is replaced.
    if (listed_ < 0) {
        walk_ = std::make_unique<TreeWalk>(folder);
        folders_ = walk_->folders(subFolders);
        listed_ = 0;
        return true;
    }
    if (listed_ < folders_.size()) {
        filesByFolder_ << walk_->files(folders_[listed_], pattern);
        ++listed_;
        return true;
    }
    while (folderAt_ < filesByFolder_.size() && fileAt_ >= filesByFolder_[folderAt_].size()) {
        ++folderAt_;
        fileAt_ = 0;
    }
    if (folderAt_ >= filesByFolder_.size()) return false;

    const QString path = filesByFolder_[folderAt_][fileAt_++];
    if (held.contains(canonicalPath(path))) {
        entries << ReplaceEntry{ReplaceEntry::Kind::InDocument, path, 0, 0, QString()};
        return true;
    }
    // Asked before the file is replaced: afterwards the name leads to a new file.
    const QStringList otherNames = walk_->otherNamesOf(path);
    const FileReplaceOutcome outcome = replaceInFile(path, request);
    if (const std::optional<ReplaceEntry> entry = entryFor(path, outcome)) entries << *entry;
    if (outcome.kind == FileReplaceOutcome::Kind::Replaced) {
        totalReplacements += outcome.count;
        rewrites.insert(path, outcome);
        // The changed text went into a new file under this name alone.
        for (const QString& other : otherNames)
            entries << ReplaceEntry{ReplaceEntry::Kind::Skipped, other, 0, 0,
                                    QStringLiteral("a second name (hard link) of %1, which now holds the new "
                                                   "text in a file of its own; this name keeps the old text")
                                        .arg(path)};
    }
    // A file that could not be read or written ends the work in its folder.
    if (outcome.endsFolder()) {
        ++folderAt_;
        fileAt_ = 0;
    }
    return true;
}

void FolderReplaceRun::run() {
    while (step()) {
    }
}

}  // namespace kavrin
