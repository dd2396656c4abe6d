#include "platform/files/folderfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/files/filenames.h"
#include "platform/files/filesystem.h"
#include "platform/files/ownfiles.h"

namespace kavrin {

namespace {

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(mode)) return QStringLiteral("a named pipe (FIFO)");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
    return QStringLiteral("not a regular file");
}

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)) + u'.'; }

// The opened folder's name as the system reaches it through the descriptor, whatever path
// opened it.
QByteArray selfPath(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }

// Where the folder behind `fd` now is, by the system's own account; "" when it cannot say.
QByteArray whereIs(int fd) {
    QByteArray buffer(4096, '\0');
    const ssize_t n = ::readlink(selfPath(fd).constData(), buffer.data(), size_t(buffer.size()));
    if (n <= 0 || n >= buffer.size()) return {};
    buffer.truncate(n);
    return buffer;
}

bool within(const QByteArray& folder, const QByteArray& root) {
    if (folder.isEmpty() || root.isEmpty()) return false;
    if (root == "/") return folder.startsWith('/');
    return folder == root || folder.startsWith(root + '/');
}

}  // namespace

FolderFile::~FolderFile() { closeAll(); }

void FolderFile::closeAll() {
    if (fd_ >= 0) ::close(fd_);
    if (dir_ >= 0) ::close(dir_);
    fd_ = dir_ = -1;
}

FileStamp FolderFile::stamp() const { return fd_ >= 0 ? fileStampFrom(info_) : FileStamp(); }

FolderFile::Open FolderFile::open(const QString& root, const QString& place, const FileIdentity& listed,
                                  QString* reason) {
    closeAll();
    auto say = [&](Open result, const QString& why) {
        if (reason) *reason = why;
        if (result != Open::Opened) closeAll();
        return result;
    };
    const QByteArray path = nativePath(place);
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0 || slash + 1 >= path.size()) return say(Open::Failed, QStringLiteral("the name is not a file's."));
    const QByteArray folder = slash == 0 ? QByteArray("/") : path.left(slash);
    name_ = path.mid(slash + 1);

    dir_ = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_ < 0) return say(Open::Failed, systemReason(errno));
    // The folder as opened, not as named: a folder swapped for a link on the way leads elsewhere.
    const QByteArray where = whereIs(dir_);
    if (where.isEmpty())
        return say(Open::Failed, QStringLiteral("the system does not say where its folder is (no /proc), so it cannot "
                                                "be told to lie inside the folder searched."));
    if (!within(where, nativePath(root)))
        return say(Open::Outside, QStringLiteral("its folder is no longer inside the folder searched"));

    // What stands at the name is looked at before it is opened: opening a device may do
    // something of its own, and a link is not followed at all.
    struct stat there {};
    if (::fstatat(dir_, name_.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return say(Open::Failed, errno == ENOENT ? QStringLiteral("the file does not exist.") : systemReason(errno));
    if (S_ISLNK(there.st_mode))
        return say(Open::NotListed, QStringLiteral("a link was put at its name after the folder was listed"));
    if (!S_ISREG(there.st_mode)) return say(Open::NotRegular, kindOf(there.st_mode));
    fd_ = ::openat(dir_, name_.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno == ELOOP)
            return say(Open::NotListed, QStringLiteral("a link was put at its name after the folder was listed"));
        return say(Open::Failed, systemReason(errno));
    }
    // The descriptor itself decides: something else may have been put at the name since the look.
    if (::fstat(fd_, &info_) != 0) return say(Open::Failed, systemReason(errno));
    if (!S_ISREG(info_.st_mode)) return say(Open::NotRegular, kindOf(info_.st_mode));
    if (FileIdentity{quint64(info_.st_dev), quint64(info_.st_ino)} != listed)
        return say(Open::NotListed, QStringLiteral("another file was put at its name after the folder was listed"));
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    if (reason) reason->clear();
    return Open::Opened;
}

bool FolderFile::unchanged() const {
    struct stat now {};
    return fd_ >= 0 && ::fstatat(dir_, name_.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && fileStampFrom(now) == fileStampFrom(info_);
}

FolderFile::Write FolderFile::write(const QByteArray& bytes, FileStamp* written, int* error) {
    auto fail = [&](int code) {
        if (error) *error = code;
        return Write::Failed;
    };
    if (fd_ < 0 || dir_ < 0) return fail(EBADF);
    // Every name below goes through the opened folder.
    const QByteArray inFolder = selfPath(dir_) + '/' + name_;
    WorkFile work(pathFromNative(inFolder));
    if (work.fd() < 0) return fail(work.error());
    takeAccessOf(work.fd(), info_, inFolder);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(work.fd(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::fsync(work.fd()) != 0) return fail(errno);
    struct stat made {};
    if (::fstat(work.fd(), &made) != 0) return fail(errno);

    if (!unchanged()) return Write::Changed;
    if (beforeCommit) beforeCommit();
    if (const int code = work.commit(true); code != 0) return fail(code);
    if (written) *written = fileStampFrom(made);
    if (error) *error = 0;
    return Write::Written;
}

}  // namespace kavrin
