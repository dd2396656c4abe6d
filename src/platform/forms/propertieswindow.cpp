/*
 * Gathers what the system reports of one path (name, type, location, contents or size, link
 * target, times, owner and permission bits) as label/text rows, reading it by the name's bytes,
 * and shows them in a non-modal window that deletes itself when closed. factsOf makes the stat
 * calls once. fileProperties turns those facts into rows through the small formatting helpers.
 * PropertiesWindow lays the rows out as selectable labels, keeps each label for fieldText, and
 * shows read-only and hidden as disabled check boxes. findFor finds an open window by the path it
 * was built for.
 */
#include "platform/forms/propertieswindow.h"
#include "platform/files/filenames.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QVBoxLayout>

namespace kavrin {

namespace {

// Counting stops here: the window must open at once, even on a folder with a huge listing.
constexpr int kMaxCounted = 100000;

// What the system says of a path, read by the name's bytes (Qt's own file information would
// read another file, or none, for a name that is not UTF-8).
struct PathFacts {
    bool exists = false;
    // Set from lstat, whether or not the link's target exists.
    bool link = false;
    // Filled by stat, so for a link it describes what the link leads to; it stays zeroed when stat
    // fails.
    struct stat info {};
    QString name;    // the last name, "" for "/"
    QString folder;  // without a trailing "/", except "/" itself
};

PathFacts factsOf(const QString& path) {
    PathFacts f;
    const QString full = absolutePath(path);
    // An empty absolute path leaves every fact false or empty.
    if (full.isEmpty()) return f;
    const QByteArray bytes = nativePath(full);
    struct stat own {};
    f.link = ::lstat(bytes.constData(), &own) == 0 && S_ISLNK(own.st_mode);
    // A link whose target is missing makes stat fail, so such a path counts as not existing even
    // though lstat found the link.
    f.exists = ::stat(bytes.constData(), &f.info) == 0;
    const qsizetype slash = full.lastIndexOf(u'/');
    f.name = full.mid(slash + 1);
    // Example: "/etc" gives name "etc" and folder "/", and "/" gives name "" and folder "/".
    f.folder = slash <= 0 ? QStringLiteral("/") : full.left(slash);
    return f;
}

QString typeText(const PathFacts& f) {
    // Anything neither a folder nor a regular file, such as a device, socket or pipe, is named
    // only as special.
    if (S_ISDIR(f.info.st_mode)) return QStringLiteral("Folder");
    if (!S_ISREG(f.info.st_mode)) return QStringLiteral("Special file");
    // By name only: guessing from the content would open the file, which may block or be slow.
    const QString name = shownPath(f.name);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    if (mime.isValid() && !mime.isDefault() && !mime.comment().isEmpty()) return mime.comment();
    // Example, when the MIME database knows no type for the extension: "notes.xyz" gives "XYZ
    // File", and "README" or "a." give "File".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1).toUpper();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix + QStringLiteral(" File");
}

// Counts the folder's own entries without descending; a folder that cannot be opened leaves both
// counts at 0, giving "0 files, 0 folders".
QString contentsText(const QString& path) {
    int files = 0;
    int folders = 0;
    if (DIR* dir = ::opendir(nativePath(path).constData())) {
        const int fd = ::dirfd(dir);
        while (const struct dirent* e = ::readdir(dir)) {
            if (files + folders >= kMaxCounted) break;
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            // An entry fstatat cannot stat, such as a dangling link, is counted as a file.
            struct stat st {};
            // A link counts as what it leads to.
            if (::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) ++folders;
            else ++files;
        }
        ::closedir(dir);
    }
    const QLocale locale;
    // Example: 1 file and 3 folders give "1 file, 3 folders", with the numbers written the
    // locale's way.
    QString text = QStringLiteral("%1 file%2, %3 folder%4")
                       .arg(locale.toString(files), files == 1 ? "" : "s", locale.toString(folders),
                            folders == 1 ? "" : "s");
    if (files + folders >= kMaxCounted) text = QStringLiteral("More than ") + text;
    return text;
}

// Nanoseconds are cut to whole milliseconds.
QDateTime timeOf(const struct timespec& t) { return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000); }

QDateTime birthTimeOf(const QString& path) {
    // statx because plain stat has no birth time; it follows links, and a file system that leaves
    // STATX_BTIME out of the mask yields an invalid time, shown as "Unknown".
    struct statx x {};
    if (::statx(AT_FDCWD, nativePath(path).constData(), 0, STATX_BTIME, &x) != 0 || !(x.stx_mask & STATX_BTIME))
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(x.stx_btime.tv_sec) * 1000 + x.stx_btime.tv_nsec / 1000000);
}

QString dateText(const QDateTime& time) {
    return time.isValid() ? QLocale().toString(time, QLocale::LongFormat) : QStringLiteral("Unknown");
}

// Owner, group, then others; example: mode 0644 gives "rw-r--r--". Set-id and sticky bits are not
// shown.
QString permissionText(mode_t mode) {
    const auto bit = [mode](mode_t flag, char c) { return (mode & flag) ? QChar(c) : QChar('-'); };
    QString s;
    s += bit(S_IRUSR, 'r');
    s += bit(S_IWUSR, 'w');
    s += bit(S_IXUSR, 'x');
    s += bit(S_IRGRP, 'r');
    s += bit(S_IWGRP, 'w');
    s += bit(S_IXGRP, 'x');
    s += bit(S_IROTH, 'r');
    s += bit(S_IWOTH, 'w');
    s += bit(S_IXOTH, 'x');
    return s;
}

QString ownerName(uid_t uid) {
    const struct passwd* p = ::getpwuid(uid);
    // Falls back to the numeric id when the user database has no entry or an empty name.
    return p && p->pw_name && *p->pw_name ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}

QString groupName(gid_t gid) {
    const struct group* g = ::getgrgid(gid);
    // Same fallback as ownerName, for groups.
    return g && g->gr_name && *g->gr_name ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

// Where a link leads, as an absolute path.
QString linkTarget(const QString& path, const QString& folder) {
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlink(nativePath(path).constData(), target.data(), size_t(target.size()));
    if (n <= 0) return QString();
    // readlink writes no terminating null, so the buffer is cut to the n bytes it returned; a
    // failed or empty read gives an empty string.
    target.truncate(n);
    const QString to = pathFromNative(target);
    // A relative target is read from the link's own folder: folder "/home/a" with target "../b"
    // gives "/home/b".
    return QDir::cleanPath(to.startsWith(u'/') ? to : folder + u'/' + to);
}

QString canonical(const QString& path) { return absolutePath(path); }

}  // namespace

QString sizeText(qint64 bytes) {
    const QLocale locale;
    const double kb = double(bytes) / 1024.0;
    // Decimals shrink as the size grows: 1536 bytes is 1.5 KB, shown as "1.50 KB (1,536 bytes)" in
    // an English locale; 204800 bytes is 200 KB, shown with no decimals.
    const int decimals = kb < 10 ? 2 : kb < 100 ? 1 : 0;
    return QStringLiteral("%1 KB (%2 byte%3)")
        .arg(locale.toString(kb, 'f', decimals), locale.toString(bytes), bytes == 1 ? "" : "s");
}

std::vector<std::pair<QString, QString>> fileProperties(const QString& path) {
    // Empty for a blank path or one factsOf finds missing; otherwise the rows come in a fixed
    // order, with Contains in place of Size for folders and Link to only for links.
    if (path.trimmed().isEmpty()) return {};
    const PathFacts f = factsOf(path);
    if (!f.exists) return {};
    const QString full = absolutePath(path);
    std::vector<std::pair<QString, QString>> lines;
    // The root has no last name, so its full path stands as its name.
    lines.emplace_back(QStringLiteral("Name"), f.name.isEmpty() ? full : shownPath(f.name));
    lines.emplace_back(QStringLiteral("Type"), typeText(f));
    lines.emplace_back(QStringLiteral("Location"), shownPath(f.folder));
    if (S_ISDIR(f.info.st_mode))
        lines.emplace_back(QStringLiteral("Contains"), contentsText(full));
    else
        lines.emplace_back(QStringLiteral("Size"), sizeText(f.info.st_size));
    if (f.link) lines.emplace_back(QStringLiteral("Link to"), shownPath(linkTarget(full, f.folder)));
    // Asked of the full path separately, since the stat facts carry no birth time.
    lines.emplace_back(QStringLiteral("Created"), dateText(birthTimeOf(full)));
    lines.emplace_back(QStringLiteral("Modified"), dateText(timeOf(f.info.st_mtim)));
    lines.emplace_back(QStringLiteral("Accessed"), dateText(timeOf(f.info.st_atim)));
    lines.emplace_back(QStringLiteral("Owner"), ownerName(f.info.st_uid) + QStringLiteral(", group ") + groupName(f.info.st_gid));
    lines.emplace_back(QStringLiteral("Permissions"), permissionText(f.info.st_mode));
    return lines;
}

PropertiesWindow::PropertiesWindow(const QString& path, QWidget* owner)
    : QDialog(owner), path_(canonical(path)) {
    setObjectName(QStringLiteral("PropertiesWindow"));
    // Deleted on close, so a pointer from findFor is good only while the window stays open.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    const PathFacts facts = factsOf(path_);
    const QString name = facts.name.isEmpty() ? path_ : shownPath(facts.name);
    setWindowTitle(name + QStringLiteral(" Properties"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const auto& [label, text] : fileProperties(path_)) {
        auto* value = new QLabel(text, this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        form->addRow(label + ':', value);
        // Each label is kept with its widget so fieldText can return the text shown for it.
        fields_.emplace_back(label, value);
    }
    layout->addLayout(form);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    // Shown as facts, not switches: this window changes nothing on disk. The owner's write bit
    // plays the part of the read-only attribute, whoever looks at the file.
    readOnly_ = facts.exists && !(facts.info.st_mode & S_IWUSR);
    // A leading dot is what marks a name hidden here; the root, whose name is empty, never is.
    hidden_ = facts.name.startsWith(u'.');
    auto* attributes = new QHBoxLayout;
    auto* readOnly = new QCheckBox(QStringLiteral("Read-only"), this);
    readOnly->setChecked(readOnly_);
    // Disabled so the boxes cannot be toggled; their values stay readable through readOnlyShown
    // and hiddenShown.
    readOnly->setEnabled(false);
    auto* hidden = new QCheckBox(QStringLiteral("Hidden"), this);
    hidden->setChecked(hidden_);
    hidden->setEnabled(false);
    attributes->addWidget(new QLabel(QStringLiteral("Attributes:"), this));
    attributes->addWidget(readOnly);
    attributes->addWidget(hidden);
    attributes->addStretch();
    layout->addLayout(attributes);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close emits rejected, so it closes the window through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

QString PropertiesWindow::fieldText(const QString& label) const {
    for (const auto& [name, value] : fields_)
        if (name == label) return value->text();
    // Reached when no row has that label, as for Size on a folder; the first matching row wins
    // otherwise.
    return QString();
}

bool PropertiesWindow::readOnlyShown() const { return readOnly_; }
bool PropertiesWindow::hiddenShown() const { return hidden_; }

PropertiesWindow* PropertiesWindow::findFor(const QString& path) {
    // Compared with path_, which went through the same canonical, so two spellings that
    // absolutePath maps to one string find the same window; null when none is open.
    const QString wanted = canonical(path);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<PropertiesWindow*>(w); window && window->path_ == wanted)
            return window;
    return nullptr;
}

}  // namespace kavrin
