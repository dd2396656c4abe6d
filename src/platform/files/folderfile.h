#pragma once
// A file of a folder tree reached as the very file that was listed there, and written back in
// its place. Between the listing and the write a name may be swapped for a link to a file
// outside the tree, or another file put at it; the program must then read and write nothing.
// So the file's folder is opened and checked to lie inside the tree, the file is opened in that
// folder without following a link and checked to be the file listed (device and inode), and the
// new contents take the name in that opened folder, which leads nowhere else whatever is put at
// the name meanwhile (a rename replaces a link, never the file it points to).
#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/stat.h>

#include "platform/files/textfile.h"

namespace kavrin {

// Which file a name led to: its device and inode.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

class FolderFile {
public:
    FolderFile() = default;
    ~FolderFile();
    FolderFile(const FolderFile&) = delete;
    FolderFile& operator=(const FolderFile&) = delete;

    enum class Open {
        Opened,
        NotRegular,  // a FIFO, device, socket or folder stands there; it was not opened
        NotListed,   // a link or another file stands at the name now
        Outside,     // the file's folder is not inside the tree (any more)
        Failed,      // the system refused (the reason says why)
    };
    // Opens `place`, the file's real place (folder and name, no link in its last part), inside
    // `root` (the tree's folder as the system resolves it), as the file `listed`. `reason` says
    // why not, for the user (for NotRegular what stands there: "a named pipe (FIFO)").
    Open open(const QString& root, const QString& place, const FileIdentity& listed, QString* reason);

    // The opened file: its descriptor and what it was when opened.
    int fd() const { return fd_; }
    const struct stat& info() const { return info_; }
    FileStamp stamp() const;

    // Whether the name still holds the file as it was opened (same file, size and time).
    bool unchanged() const;

    // Puts `bytes` in the file's place: a new file with its permissions and owner, written whole
    // in the opened folder, takes the name there, only while the name still holds the file as it
    // was opened (same file, size and time). Changed: it was written to or replaced meanwhile and
    // stays as it is. Failed: `error` holds the system's error number.
    enum class Write { Written, Changed, Failed };
    Write write(const QByteArray& bytes, FileStamp* written, int* error);

    // For tests: called after the last check, just before the new file takes the name.
    static inline std::function<void()> beforeCommit;

private:
    void closeAll();
    int dir_ = -1;
    int fd_ = -1;
    QByteArray name_;
    struct stat info_ {};
};

}  // namespace kavrin
