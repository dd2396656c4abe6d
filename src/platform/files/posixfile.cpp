/*
 * Carries out the byte-level path work that posixfile.h declares, calling the system directly on
 * the bytes of names. followLinks walks a chain of symbolic links one lstat/readlink step at a
 * time, and removeTree empties a folder through descriptors opened relative to their parent, so no
 * link is followed out of it. The text helpers only split strings. pathState and makeFolders do
 * touch the disk, by stat and mkdir. plainReason turns an errno into a sentence for the user.
 */
#include "platform/files/posixfile.h"
#include "platform/files/filenames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace kavrin {

QByteArray folderOfName(const QByteArray& name) {
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return name.left(slash);
}

// Without a slash lastIndexOf gives -1, so "c" is returned whole from index 0.
QByteArray lastName(const QByteArray& name) { return name.mid(name.lastIndexOf('/') + 1); }

QByteArray systemPath(const QString& path) {
    const QByteArray name = nativePath(path);
    // An empty name stays empty rather than becoming the current folder followed by "/".
    if (name.startsWith('/') || name.isEmpty()) return name;
    char* here = ::getcwd(nullptr, 0);
    // When the current folder cannot be read, the relative bytes are returned unchanged.
    if (!here) return name;
    const QByteArray out = QByteArray(here) + '/' + name;
    std::free(here);
    return out;
}

QByteArray followLinks(const QByteArray& name, int* error) {
    auto fail = [error](int code) {
        if (error) *error = code;
        return QByteArray();
    };
    QByteArray at = name;
    // As many as the system itself follows before it says the links go round.
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st {};
        if (::lstat(at.constData(), &st) != 0) {
            if (errno == ENOENT) return at;  // where a new file would be made
            return fail(errno);
        }
        if (!S_ISLNK(st.st_mode)) return at;
        // A link's st_size is its target's length; the one extra byte lets a read that fills the
        // buffer show the target grew. A size of 0 is read with 256 bytes.
        QByteArray target(qsizetype(st.st_size > 0 ? st.st_size : 255) + 1, Qt::Uninitialized);
        ssize_t got = 0;
        for (;;) {
            got = ::readlink(at.constData(), target.data(), size_t(target.size()));
            if (got < 0) return fail(errno);
            // A read shorter than the buffer holds the whole target.
            if (got < target.size()) break;
            target.resize(target.size() * 2);  // it grew between the look and the read
        }
        target.truncate(got);
        if (target.isEmpty()) return fail(ENOENT);
        // A relative target is joined to the link's folder and left unresolved: link "/a/b/l" to
        // "../x" gives "/a/b/../x".
        at = target.startsWith('/') ? target : folderOfName(at) + '/' + target;
    }
    // Reached after 41 links in a row.
    return fail(ELOOP);
}

bool folderNames(const QByteArray& folder, QVector<QByteArray>* names, int* error) {
    // Cleared first, so a folder that cannot be opened leaves the list empty.
    names->clear();
    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        if (error) *error = errno;
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") continue;
        names->append(name);
    }
    ::closedir(dir);
    return true;
}

namespace {

// Owns `dir`: closedir closes it, and so does the failure branch. Returns true only when every
// entry went.
bool removeInside(int dir) {
    DIR* listing = ::fdopendir(dir);
    if (!listing) {
        ::close(dir);
        return false;
    }
    bool all = true;
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        // Flag 0 removes anything but a folder; for a folder Linux answers EISDIR, while POSIX
        // also allows EPERM.
        if (::unlinkat(dir, name, 0) == 0) continue;
        if (errno != EISDIR && errno != EPERM) {
            all = false;
            continue;
        }
        // A folder (never a link to one: O_NOFOLLOW) is emptied, then removed.
        const int inner = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // The recursive call closes `inner`; any failure below marks this level incomplete.
        if (inner < 0 || !removeInside(inner) || ::unlinkat(dir, name, AT_REMOVEDIR) != 0) all = false;
    }
    ::closedir(listing);
    return all;
}

}  // namespace

bool removeTree(const QByteArray& folder) {
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A folder already missing counts as gone; a link in its place fails O_NOFOLLOW and returns
    // false.
    if (dir < 0) return errno == ENOENT;
    removeInside(dir);
    // Whether the folder itself could be removed decides the result, not removeInside's.
    return ::rmdir(folder.constData()) == 0;
}

QString folderOfPath(const QString& path) {
    const QString full = absolutePath(path);
    const qsizetype slash = full.lastIndexOf(u'/');
    // A slash at index 0 keeps the root: "/c" gives "/".
    return slash <= 0 ? QStringLiteral("/") : full.left(slash);
}

QString lastNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString suffixOfPath(const QString& path) {
    const QString name = lastNameOf(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // "a.tar.gz" gives "gz"; ".bashrc" gives "bashrc".
    return dot < 0 ? QString() : name.mid(dot + 1);
}

PathState pathState(const QString& path) {
    PathState out;
    if (path.isEmpty()) return out;
    const QByteArray name = nativePath(path);
    struct stat st {};
    // stat follows links, so a broken link reads as not existing.
    if (::stat(name.constData(), &st) != 0) return out;
    out.exists = true;
    out.isFile = S_ISREG(st.st_mode);
    out.isFolder = S_ISDIR(st.st_mode);
    out.executable = ::faccessat(AT_FDCWD, name.constData(), X_OK, AT_EACCESS) == 0;
    out.size = qint64(st.st_size);
    // tv_sec 2 and tv_nsec 500000000 give 2500 ms.
    out.modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return out;
}

bool makeFolders(const QString& path) {
    if (path.isEmpty()) return false;
    const QByteArray name = nativePath(absolutePath(path));
    // Each prefix before a slash is tried in turn: "/a/b/c" makes "/a", "/a/b", then the whole
    // path. Failures such as EEXIST are ignored.
    for (qsizetype slash = name.indexOf('/', 1); slash != -1; slash = name.indexOf('/', slash + 1))
        ::mkdir(name.left(slash).constData(), 0777);
    ::mkdir(name.constData(), 0777);
    struct stat st {};
    // Success is judged by what stands there afterwards, not by the mkdir results.
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString plainReason(int code) {
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full.");
    case EROFS:
        return QStringLiteral("the volume is read-only.");
    case EACCES:
    case EPERM:
        return QStringLiteral("you have no permission to write in its folder.");
    case ENAMETOOLONG:
        return QStringLiteral("the name is longer than the file system allows (%1 bytes at most).").arg(kNameMax);
    case ELOOP:
        return QStringLiteral("it is a link that leads round in a circle (or through too many links).");
    default:
        // Any other code gets the standard library's message for it, with a full stop added.
        return QString::fromStdString(std::error_code(code, std::generic_category()).message()) + u'.';
    }
}

}  // namespace kavrin
