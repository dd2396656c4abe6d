#include "platform/files/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/files/filenames.h"
#include "platform/files/posixfile.h"

namespace kavrin {

namespace {

constexpr char kInfoSuffix[] = ".trashinfo";
constexpr int kInfoSuffixSize = sizeof kInfoSuffix - 1;
// The longest name a trashed file may keep: its record's name adds the suffix to it.
constexpr int kTrashNameMax = kNameMax - kInfoSuffixSize;

// A folder of the trash, open, that is what it claims to be: a folder (never a link to one) of
// this user that nobody else may write to.
int openTrashFolder(int at, const char* name, bool make) {
    if (make && ::mkdirat(at, name, 0700) != 0 && errno != EEXIST) return -1;
    const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

// Makes each missing folder of `path` (only this user's access for those it makes).
void makeFolders(const QByteArray& path) {
    for (qsizetype slash = path.indexOf('/', 1); slash != -1; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0700);
    ::mkdir(path.constData(), 0700);
}

// The device of the deepest folder of `path` that exists.
dev_t deviceOfNearest(QByteArray path) {
    for (;;) {
        struct stat st {};
        if (::stat(path.constData(), &st) == 0) return st.st_dev;
        if (path.isEmpty() || path == "/") return dev_t(-1);
        path = folderOfName(path);
    }
}

QByteArray homeTrashPath() {
    QByteArray data = qgetenv("XDG_DATA_HOME");
    if (!data.startsWith('/')) data = qgetenv("HOME") + "/.local/share";
    return data + "/Trash";
}

// The top folder of the volume that holds the folder `folder` (a real path): the highest
// folder above it on the same device.
QByteArray topFolderOf(const QByteArray& folder, dev_t device) {
    QByteArray top = folder;
    while (top != "/") {
        const QByteArray up = folderOfName(top);
        struct stat st {};
        if (::stat(up.constData(), &st) != 0 || st.st_dev != device) break;
        top = up;
    }
    return top;
}

// A trash: the folder itself and its files/ and info/ folders, open.
struct TrashFolders {
    int trash = -1;
    int files = -1;
    int info = -1;
    ~TrashFolders() {
        for (int fd : {trash, files, info})
            if (fd >= 0) ::close(fd);
    }
    bool openInside() {
        files = openTrashFolder(trash, "files", true);
        info = files >= 0 ? openTrashFolder(trash, "info", true) : -1;
        return info >= 0;
    }
};

// The volume's own trash at `top`: ".Trash/<uid>" when the volume has a shared ".Trash" (a
// folder, not a link, with the sticky bit, so that nobody may take another's files away), else
// ".Trash-<uid>", made where it is missing.
bool openVolumeTrash(const QByteArray& top, TrashFolders* out) {
    const int topFd = ::open(top.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (topFd < 0) return false;
    const QByteArray uid = QByteArray::number(quint64(::geteuid()));
    struct stat shared {};
    if (::fstatat(topFd, ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX)) {
        const int sharedFd = ::openat(topFd, ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sharedFd >= 0) {
            out->trash = openTrashFolder(sharedFd, uid.constData(), true);
            ::close(sharedFd);
        }
    }
    if (out->trash < 0) out->trash = openTrashFolder(topFd, (".Trash-" + uid).constData(), true);
    ::close(topFd);
    return out->trash >= 0 && out->openInside();
}

// "name (n).ext", cut to fit the trash where it must.
QByteArray numberedName(const QByteArray& name, int n) {
    if (n == 1) return name;
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray ext = dot > 0 ? name.mid(dot) : QByteArray();
    QByteArray stem = name.left(name.size() - ext.size());
    const QByteArray number = " (" + QByteArray::number(n) + ')';
    const qsizetype room = kTrashNameMax - number.size() - ext.size();
    if (room < 1) return {};
    if (stem.size() > room) stem.truncate(room);
    return stem + number + ext;
}

QByteArray deletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[32];
    const size_t size = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return QByteArray(text, qsizetype(size));
}

bool writeAllTo(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

}  // namespace

QByteArray trashInfoText(const QByteArray& original, const QByteArray& deletedAt) {
    return "[Trash Info]\nPath=" + original.toPercentEncoding("/") + "\nDeletionDate=" + deletedAt + '\n';
}

bool putInTrash(const QString& path, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("'%1' could not be moved to the trash: %2").arg(shownPath(path), why);
        return false;
    };
    if (path.trimmed().isEmpty()) {
        if (error) *error = QStringLiteral("No file was named.");
        return false;
    }
    QByteArray name = systemPath(path);
    while (name.size() > 1 && name.endsWith('/')) name.chop(1);
    const QByteArray base = lastName(name);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0)
        return fail(errno == ENOENT ? QStringLiteral("it does not exist.") : plainReason(errno));
    if (base.isEmpty() || base == "." || base == "..") return fail(QStringLiteral("it is not a file or folder."));
    if (base.size() > kTrashNameMax)
        return fail(QStringLiteral("its name is %1 bytes long, and the trash keeps names of at most %2 bytes. "
                                   "Give it a shorter name first.")
                        .arg(base.size())
                        .arg(kTrashNameMax));
    // The record names the file where the system finds it, its folder's links resolved.
    char* real = ::realpath(folderOfName(name).constData(), nullptr);
    if (!real) return fail(plainReason(errno));
    const QByteArray folder(real);
    std::free(real);
    const QByteArray original = (folder == "/" ? QByteArray() : folder) + '/' + base;

    // The home trash for a file on the home file system; that of its own volume for any other.
    // A file is only ever renamed into a trash on its own volume.
    const QByteArray home = homeTrashPath();
    TrashFolders trash;
    QByteArray recorded;
    if (deviceOfNearest(home) == entry.st_dev) {
        makeFolders(home);
        trash.trash = openTrashFolder(AT_FDCWD, home.constData(), false);
        if (trash.trash < 0 || !trash.openInside()) return fail(QStringLiteral("there is no trash folder."));
        recorded = original;
    } else {
        const QByteArray top = topFolderOf(folder, entry.st_dev);
        if (!openVolumeTrash(top, &trash))
            return fail(QStringLiteral("its volume has no trash this program may use (%1)").arg(plainReason(errno)));
        recorded = top == "/" ? original.mid(1) : original.mid(top.size() + 1);
    }
    const QByteArray info = trashInfoText(recorded, deletionDate());

    // The record comes first: made only where no other stands, it reserves the name in files/,
    // and a file never lies in the trash without one.
    for (int n = 1; n <= 10000; ++n) {
        const QByteArray trashName = numberedName(base, n);
        if (trashName.isEmpty()) break;
        const QByteArray infoName = trashName + kInfoSuffix;
        const int fd = ::openat(trash.info, infoName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return fail(plainReason(errno));
        }
        const bool written = writeAllTo(fd, info) && ::fsync(fd) == 0;
        const int writeError = errno;
        ::close(fd);
        if (!written) {
            ::unlinkat(trash.info, infoName.constData(), 0);
            return fail(plainReason(writeError));
        }
        int code = ::renameat2(AT_FDCWD, name.constData(), trash.files, trashName.constData(), RENAME_NOREPLACE) == 0
                       ? 0
                       : errno;
        if (code == EINVAL || code == ENOSYS || code == ENOTSUP) {
            // A file system without the no-replace rename: look first, then rename.
            struct stat there {};
            if (::fstatat(trash.files, trashName.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) code = EEXIST;
            else code = ::renameat(AT_FDCWD, name.constData(), trash.files, trashName.constData()) == 0 ? 0 : errno;
        }
        if (code == 0) {
            if (error) error->clear();
            return true;
        }
        ::unlinkat(trash.info, infoName.constData(), 0);
        if (code == EEXIST) continue;  // a file in files/ without its record: left alone
        if (code == EXDEV)
            return fail(QStringLiteral("its trash is on another volume, and a file is only ever moved to the trash "
                                       "by a rename; it was left where it is."));
        return fail(plainReason(code));
    }
    return fail(QStringLiteral("no free name was found for it in the trash."));
}

}  // namespace kavrin
