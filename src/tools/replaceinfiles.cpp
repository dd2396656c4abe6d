/*
 * Turns the outcome of each file in a Replace in many files into result lines, and drives that
 * replace over a folder tree one step per call. FolderReplaceRun::step first lists the folders,
 * then the files of one folder per call, and only after all are listed replaces one file per call.
 * Files held in held are set aside for replaceHeld. upcoming names what the next step will touch,
 * and run repeats step to the end. line gives the text shown in the list, and recordLine gives
 * bytes whose names and reasons pass through recordText.
 */
#include "tools/replaceinfiles.h"
#include "platform/files/filenames.h"

#include "tools/folderwalk.h"

namespace kavrin {

namespace {

// What the results say of a page that changed in its window alone.
constexpr char kInWindowOnly[] = " - replaced in its window only; the file on disk is as it was until the page is saved";

}  // namespace

// Failed with error 5, path "a.txt" and reason "denied" gives "Error 5\ta.txt - denied"; Replaced
// with count 3 gives "a.txt\t3"; InDocument falls through to the same path-and-count form.
QString ReplaceEntry::line() const {
    switch (kind) {
    case Kind::Failed:
        return QStringLiteral("Error ") + QString::number(errorNumber) + u'\t' + path + QStringLiteral(" - ") + reason;
    case Kind::Skipped:
        return QStringLiteral("Skipped\t") + path + QStringLiteral(" - ") + reason;
    case Kind::InWindow:
        return path + u'\t' + QString::number(count) + QLatin1String(kInWindowOnly);
    case Kind::Replaced:
    case Kind::InDocument:
        break;
    }
    return path + u'\t' + QString::number(count);
}

// Backslashes are doubled, printable ASCII is kept, and other bytes below 0x80 are escaped: a
// newline becomes "\n" and byte 0x1B becomes "\x1B".
QByteArray recordText(const QString& text) {
    const QByteArray bytes = nativePath(text);
    QByteArray out;
    out.reserve(bytes.size());
    auto escape = [&out](uchar byte) {
        switch (byte) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            // Hex digits are uppercase and padded to two, so 0x7 gives "\x07".
            out += "\\x" + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        }
    };
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar byte = uchar(bytes[i]);
        if (byte == '\\') {
            out += "\\\\";
            ++i;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += char(byte);
            ++i;
        } else if (byte < 0x80) {
            escape(byte);
            ++i;
        } else {
            // A whole character of UTF-8 stays when it shows as one; a line or paragraph
            // separator, a format character or a byte that is no UTF-8 is escaped byte by byte.
            qsizetype n = (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 1;
            // The lead byte gives the length: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4, and a
            // stray continuation byte gives 1. A sequence cut off by the end, or one that is not
            // valid UTF-8, drops to 1, and a single byte is never taken as shown.
            if (i + n > bytes.size() || !isValidUtf8(bytes.constData() + i, n)) n = 1;
            const QString character = n > 1 ? QString::fromUtf8(bytes.constData() + i, n) : QString();
            // With no character the code is 0; its category is never decisive, because n is then
            // 1.
            const char32_t code = character.isEmpty() ? 0 : character.toUcs4().value(0);
            const QChar::Category category = QChar::category(code);
            const bool shows = n > 1 && category != QChar::Separator_Line &&
                               category != QChar::Separator_Paragraph && category != QChar::Other_Control &&
                               category != QChar::Other_Format && category != QChar::Other_NotAssigned &&
                               category != QChar::Other_PrivateUse;
            if (shows) {
                // "é" (C3 A9) is copied as is, while the line separator U+2028 (E2 80 A8) becomes
                // "\xE2\x80\xA8".
                out.append(bytes.constData() + i, n);
            } else {
                for (qsizetype k = 0; k < n; ++k) escape(uchar(bytes[i + k]));
            }
            i += n;
        }
    }
    return out;
}

QByteArray ReplaceEntry::recordLine() const {
    switch (kind) {
    case Kind::Failed:
        // Same layout as line(), but the path and reason go through recordText and the numbers are
        // written in decimal.
        return "Error " + QByteArray::number(errorNumber) + '\t' + recordText(path) + " - " + recordText(reason);
    case Kind::Skipped:
        return "Skipped\t" + recordText(path) + " - " + recordText(reason);
    case Kind::InWindow:
        return recordText(path) + '\t' + QByteArray::number(count) + kInWindowOnly;
    case Kind::Replaced:
    case Kind::InDocument:
        break;
    }
    return recordText(path) + '\t' + QByteArray::number(count);
}

std::optional<ReplaceEntry> entryFor(const QString& path, const FileReplaceOutcome& outcome) {
    switch (outcome.kind) {
    // A file with no match gives no entry at all.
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
    // Before listing, this is the root folder; during listing, the next folder; after that, the
    // next file, passing over empty folders without moving the position; when all is done, an
    // empty string.
    if (listed_ < 0) return folder;
    if (listed_ < folders_.size()) return folders_[listed_];
    for (qsizetype f = folderAt_, i = fileAt_; f < filesByFolder_.size(); ++f, i = 0)
        if (i < filesByFolder_[f].size()) return filesByFolder_[f][i].path;
    return QString();
}

bool FolderReplaceRun::step() {
    // Every file is listed before the first one changes: backups and rewritten files must not
    // turn up in the listing, and a second name of a file must be known before it is replaced.
    if (listed_ < 0) {
        // The first call only builds the walk and the folder list; nothing is replaced yet.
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
    // Folders whose files are used up, or which are empty, are passed over: sizes {0, 2} with
    // folderAt_ 0 move on to folder 1.
    while (folderAt_ < filesByFolder_.size() && fileAt_ >= filesByFolder_[folderAt_].size()) {
        ++folderAt_;
        fileAt_ = 0;
    }
    if (folderAt_ >= filesByFolder_.size()) return false;

    // fileAt_ moves on before any work, so the next call takes the next file even when this one is
    // skipped.
    const ListedFile& file = filesByFolder_[folderAt_][fileAt_++];
    const QString& path = file.path;
    if (!file.skipped.isEmpty()) {
        entries << ReplaceEntry{ReplaceEntry::Kind::Skipped, path, 0, 0, file.skipped};
        return true;
    }
    if (held.contains(canonicalPath(path))) {
        // A held file is only recorded here and kept for replaceHeld; it adds nothing to
        // totalReplacements.
        heldFiles_.insert(path, file);
        entries << ReplaceEntry{ReplaceEntry::Kind::InDocument, path, 0, 0, QString()};
        return true;
    }
    // Asked before the file is replaced: afterwards the name leads to a new file.
    const QStringList otherNames = walk_->otherNamesOf(path);
    const FileReplaceOutcome outcome = replaceInFile(walk_->rootPath(), file, request);
    if (const std::optional<ReplaceEntry> entry = entryFor(path, outcome)) entries << *entry;
    if (outcome.kind == FileReplaceOutcome::Kind::Replaced) {
        // Only replaced files add to the total, and their outcomes are kept by path in rewrites.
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
        // The files left in that folder are never visited and get no entry.
        ++folderAt_;
        fileAt_ = 0;
    }
    return true;
}

void FolderReplaceRun::run() {
    while (step()) {
    }
}

FileReplaceOutcome FolderReplaceRun::replaceHeld(const QString& path) {
    const auto it = heldFiles_.constFind(path);
    // A path that was never set aside, or a run whose step never started the walk, gives a default
    // outcome.
    if (it == heldFiles_.cend() || !walk_) return {};
    return replaceInFile(walk_->rootPath(), *it, request);
}

}  // namespace kavrin
