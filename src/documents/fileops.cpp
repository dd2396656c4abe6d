/*
 * Splits and compares document paths, builds relative links from the active document's folder,
 * tests whether files and folders exist, maps a name chosen in a file dialog back to the real
 * file, picks icon keys for the file list, and hands files to the trash, the properties window and
 * the folder picker. Paths split at "/" and fall back to "\" only when a path holds no "/"; a path
 * beginning "Untitled" marks a never-saved document throughout. relativePathTo reads the shared
 * documentFolder, in the form documentFolderOf produces. When that folder is "Untitled" it first
 * shows a notice through frmDontShow, which the user can silence.
 */
#include "documents/fileops.h"

#include <QFileInfo>
#include <QHash>

#include "documents/globals.h"
#include "mainwindow/frmDontShow.h"
#include "mainwindow/mdiMain.h"
#include "platform/files/filenames.h"
#include "platform/files/textfile.h"
#include "platform/forms/commondialog.h"
#include "platform/forms/msgbox.h"
#include "platform/system/shell.h"

namespace kavrin {

namespace {

// Position of the separator that splits a path: the last "/", or the last "\" when there is no "/".
qsizetype splitPosition(const QString& path) {
    // A path that mixes both separators splits only at its last "/", even when a "\" comes later.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? slash : path.lastIndexOf(QLatin1Char('\\'));
}

// The text up to and including the first "/", or "" when there is none.
QString firstComponent(const QString& folder) {
    const qsizetype slash = folder.indexOf(QLatin1Char('/'));
    return slash >= 0 ? folder.left(slash + 1) : QString();
}

}  // namespace

// Any path that starts with these letters counts, for example "Untitled_2".
bool isUntitledPath(const QString& path) { return path.startsWith(QLatin1String("Untitled")); }

QString fileNameOf(const QString& path) {
    const qsizetype p = splitPosition(path);
    if (p >= 0) return path.mid(p + 1);
    // With no separator, a never-saved name such as "Untitled_2" gives "Untitled", and any other
    // name is returned whole, such as "notes.txt".
    return isUntitledPath(path) ? QStringLiteral("Untitled") : path;
}

QString folderOf(const QString& path) {
    const qsizetype p = splitPosition(path);
    return p >= 0 ? path.left(p + 1) : QString();
}

QString fileTitle(const QString& path) {
    if (isUntitledPath(path)) return QStringLiteral("Untitled");
    const qsizetype p = splitPosition(path);
    return p >= 0 ? path.mid(p + 1) : path;
}

// Case counts, so "/Web/" and "/web/" are different folders. relativePathFrom relies on this rule
// for matching folders.
bool samePath(const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) == 0; }

QString documentFolderOf(const QString& filePath) {
    if (isUntitledPath(filePath)) return QStringLiteral("Untitled");
    QString key = filePath;
    // Backslashes become "/" before the split, so "dir\sub\x.htm" gives "dir/sub/".
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folderOf(key);
}

// Worked example: folder "/a/b/" and target "/a/c/x.htm" give targetFolder "/a/c/" and fileName
// "x.htm". The shared "a/" is stripped, leaving from "b/" and to "c/", and the result is
// "../c/x.htm".
QString relativePathFrom(const QString& documentFolderPath, const QString& target) {
    const QString targetFolder = folderOf(target).trimmed();
    const QString fileName = fileNameOf(target).trimmed();
    // Only two absolute paths share a root; anything else (an address, a relative name, a
    // never-saved document) is written as given.
    if (!documentFolderPath.startsWith(QLatin1Char('/')) || !targetFolder.startsWith(QLatin1Char('/')))
        return target;

    QString folder = documentFolderPath;
    // A folder passed without its trailing "/" is completed, so "/a/b" and "/a/b/" compare alike.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    if (samePath(targetFolder, folder)) return fileName;

    // Both paths drop the leading "/", so each now begins with a component that firstComponent can
    // take.
    QString from = folder.mid(1);
    QString to = targetFolder.mid(1);
    // Each pass strips one shared leading component from both paths. The loop stops when the
    // folder has none left or the two components differ.
    for (;;) {
        const QString head = firstComponent(from);
        if (head.isEmpty() || !samePath(head, firstComponent(to))) break;
        from.remove(0, head.size());
        to.remove(0, head.size());
    }
    // Each "/" left in `from` is one level to climb. For example, folder "/a/" and target
    // "/a/b/x.htm" strip "a/", leave from "" and to "b/", and give "b/x.htm".
    return QStringLiteral("../").repeated(from.count(QLatin1Char('/'))) + to + fileName;
}

QString relativePathTo(const QString& target) {
    // The notice's title "Relative Path" is the one dontShowKeyFor maps to the key "RelativePath".
    // That match is what lets its check box silence this exact notice.
    if (documentFolder == QLatin1String("Untitled")) {
        if (noticeWanted(QStringLiteral("RelativePath"))) {
            showNotice(QStringLiteral("Please note that the relative path for this tag could not be "
                                      "determined because this document has not been saved.") +
                           QStringLiteral("\r\n\r\nThe full path will be used instead."),
                       QStringLiteral("Relative Path"), QString());
        }
        return addressText(target);
    }
    // Written into the page: a name that is not UTF-8 as the bytes a browser asks for.
    if (documentFolder.isEmpty()) return addressText(target);
    return addressText(relativePathFrom(documentFolder, target));
}

// An empty path is never a file. Otherwise the answer is the `known` flag of the stamp lookup.
bool fileExists(const QString& path) {
    if (path.isEmpty()) return false;
    // By the system's bytes: a name that is not UTF-8 is beyond QFileInfo.
    return fileStampOf(path).known;
}

bool folderExists(QString& path) {
    // The caller's string is trimmed in place, so it sees the same text that was tested.
    path = path.trimmed();
    if (path.isEmpty()) return false;
    return pathExists(path);
}

QString fileOfChosenName(const QString& chosen, const QString& verb, const QString& title) {
    int alike = 0;
    // `alike` receives the number of names in the folder that show as `chosen`. `behind` is the
    // real path when one is found.
    const QString behind = pathBehindLossyName(chosen, &alike);
    if (alike > 1) {
        // The message gives as its reason U+FFFD in the shown name, or else a byte-order mark.
        const QString why = chosen.contains(QChar(QChar::ReplacementCharacter))
                                ? QStringLiteral("its name holds characters that are not UTF-8, and ")
                                : QStringLiteral("one name begins with an invisible byte-order mark, and ");
        msgBox("The file '" + chosen + "' cannot be " + verb + " by this name: " + why + QString::number(alike) +
                   " files in its folder show under it. The file list keeps each name apart: work from there, or "
                   "rename one of them.",
               vbExclamation, title);
        return QString();
    }
    // With one match or none, the real path is used when the lookup found one, and otherwise the
    // name as chosen.
    return behind.isEmpty() ? chosen : behind;
}

QString fileIconKey(const QString& name) {
    // The table is built once, on the first call. Each listed extension maps to itself, and the
    // pairs map a related extension to a shared icon.
    static const QHash<QString, QString> keys = [] {
        QHash<QString, QString> k{
            {"html", "htm"}, {"sys", "dll"},  {"inf", "ini"},  {"cmd", "bat"},
            {"jpg", "gif"},  {"jpeg", "gif"}, {"bmp", "gif"},  {"rtf", "doc"},
        };
        for (const char* own : {"bas", "bat", "cls", "dll", "doc", "exe", "fon", "frm", "gif", "hlp", "htm",
                                "ini", "mdb", "mid", "reg", "ttf", "txt", "vbp", "wav", "wri", "xls", "zip"})
            k.insert(QString::fromLatin1(own), QString::fromLatin1(own));
        return k;
    }();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the text after the last dot counts, lower-cased. So "Page.HTML" gives "html", which
    // gives "htm", and "a.tar.gz" gives "gz". A name with no dot gives "".
    const QString extension = dot >= 0 ? name.mid(dot + 1).toLower() : QString();
    // An extension not in the table, "" included, gets the generic key "xxx".
    return keys.value(extension, QStringLiteral("xxx"));
}

int recycleFile(const QString& path, QString* error) {
    if (path.isEmpty()) {
        if (error) *error = QStringLiteral("No file was named.");
        // An empty path fails at once with a reason and never reaches the trash.
        return 1;
    }
    return moveToTrash(path, error) ? 0 : 1;
}

int showFileProperties(const QString& path, QWidget* owner) {
    // An empty path opens no window and reports failure.
    if (path.isEmpty()) return 0;
    // Callers read any value above 32 as success.
    return showPropertiesWindow(path, owner) ? 42 : 0;
}

QString browseForFolder(const QString& prompt) {
    // The picker starts with no initial folder and is owned by the main window.
    return pickFolder(prompt, QString(), mainWindow);
}

}  // namespace kavrin
