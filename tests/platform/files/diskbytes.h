#pragma once
// What a folder holds, byte for byte, to tell that a command touched only the file it named.
#include <QByteArray>
#include <QMap>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavrin::test {

// Each entry of a folder and everything under it, by its bytes: "file:<bytes>",
// "link:<target>", "folder" (its entries are listed under "name/").
inline QMap<QByteArray, QByteArray> diskState(const QByteArray& folder, const QByteArray& prefix = {}) {
    QMap<QByteArray, QByteArray> out;
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return out;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") continue;
        const QByteArray path = folder + '/' + name;
        struct stat st {};
        ::lstat(path.constData(), &st);
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(path.constData(), target, sizeof target);
            out.insert(prefix + name, "link:" + QByteArray(target, n < 0 ? 0 : n));
        } else if (S_ISDIR(st.st_mode)) {
            out.insert(prefix + name, "folder");
            out.insert(diskState(path, prefix + name + '/'));
        } else {
            QByteArray bytes;
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            char buf[4096];
            for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, n);
            if (fd >= 0) ::close(fd);
            out.insert(prefix + name, "file:" + bytes);
        }
    }
    ::closedir(dir);
    return out;
}

// Puts `bytes` in a new file at `path` (bytes as they are); false when it could not.
inline bool putFile(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return ok;
}

}  // namespace kavrin::test
