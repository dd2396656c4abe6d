#include "tools/folderwalk.h"
#include "platform/files/filenames.h"

#include <sys/stat.h>

#include <QDir>

#include "platform/files/filesystem.h"

namespace kavrin {

namespace {

QString withSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

}  // namespace

TreeWalk::TreeWalk(const QString& root) : given_(QDir::cleanPath(root)), root_(canonicalPath(root)) {}

bool TreeWalk::inside(const QString& canonical) const {
    if (canonical.isEmpty() || root_.isEmpty()) return false;
    if (root_ == u"/") return true;
    return canonical == root_ || canonical.startsWith(withSlash(root_));
}

bool TreeWalk::firstVisit(const QString& path, QSet<Identity>& seen) {
    struct stat st;
    if (::stat(nativePath(path).constData(), &st) != 0) return false;
    const Identity id{quint64(st.st_dev), quint64(st.st_ino)};
    if (seen.contains(id)) return false;
    seen.insert(id);
    return true;
}

namespace {

bool isLink(const QString& path) {
    struct stat st;
    return ::lstat(nativePath(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The entries of a folder by their names' bytes (Qt's listing shows a name that is not UTF-8
// as another name, which leads to another file or none), in name order without regard to case.
QVector<FolderEntry> entriesOf(const QString& folder, ListWhat what) {
    const FolderListing listing = readFolder(folder, what);
    return listing.status == ListStatus::Ok ? listing.entries : QVector<FolderEntry>();
}

}  // namespace

QStringList TreeWalk::folders(bool subFolders) {
    QStringList list;
    if (root_.isEmpty() || !firstVisit(root_, seenFolders_)) return list;
    list << withSlash(given_);
    if (!subFolders) return list;
    for (qsizetype next = 0; next < list.size(); ++next) {
        const QString folder = list[next];
        for (const FolderEntry& entry : entriesOf(folder, ListWhat::SubFolders)) {
            const QString path = folder + entry.name;
            // A link may lead out of the tree or back up into it; only the real folder counts.
            if (isLink(path) && !inside(canonicalPath(path))) continue;
            if (!firstVisit(path, seenFolders_)) continue;
            list << withSlash(path);
        }
    }
    return list;
}

QVector<ListedFile> TreeWalk::files(const QString& folder, const QString& pattern) {
    QStringList patterns;
    for (const QString& p : pattern.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = p.trimmed();
        patterns << (trimmed == u"*.*" ? QStringLiteral("*") : trimmed);
    }
    QVector<ListedFile> list;
    const QString from = withSlash(folder);
    for (const FolderEntry& entry : entriesOf(from, ListWhat::Files)) {
        // Matched as the name shows: the escapes of its bytes match no pattern.
        if (!QDir::match(patterns, shownPath(entry.name))) continue;
        ListedFile file;
        file.path = from + entry.name;
        file.link = isLink(file.path);
        // A FIFO, socket or device is left out as Qt's listing left it out; one reached through a
        // link is listed, and the run says what it is when it comes to it.
        struct stat st;
        if (::stat(nativePath(file.path).constData(), &st) != 0) continue;
        if (!file.link && !S_ISREG(st.st_mode)) continue;
        if (file.link) {
            // Named with the rest, so that the user knows it was not searched.
            const QString target = canonicalPath(file.path);
            if (!inside(target)) {
                file.skipped = QStringLiteral("it is a link to \"%1\", outside the folder searched; it was not read")
                                   .arg(target);
                list << file;
                continue;
            }
        }
        file.identity = {quint64(st.st_dev), quint64(st.st_ino)};
        if (!firstVisit(file.path, seenFiles_)) {
            // A second name of the same file (a hard link) does not follow it when the file is
            // replaced by a new one; the caller names it then.
            if (!file.link) hardLinks_[{quint64(st.st_dev), quint64(st.st_ino)}] << file.path;
            continue;
        }
        list << file;
    }
    return list;
}

QStringList TreeWalk::otherNamesOf(const QString& path) const {
    struct stat st;
    if (::lstat(nativePath(path).constData(), &st) != 0 || S_ISLNK(st.st_mode)) return {};
    return hardLinks_.value({quint64(st.st_dev), quint64(st.st_ino)});
}

}  // namespace kavrin
