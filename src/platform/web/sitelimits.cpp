// The folders this system gives the rules of a page's site (pagesite.h).
#include <QDir>
#include <QStandardPaths>

#include "platform/web/pagesite.h"
#include "platform/files/filenames.h"
#include "platform/files/paths.h"
#include "platform/files/settingsstore.h"
#include "platform/files/posixfile.h"
#include "platform/files/textfile.h"

namespace kavrin {

// Reads user-dirs.dirs text line by line and keeps each quoted XDG_*_DIR value that ends up as an
// absolute folder. For example, with home "/home/u", the line XDG_DOCUMENTS_DIR="$HOME/My Docs"
// gives "/home/u/My Docs".
QStringList userFoldersIn(const QByteArray& userDirs, const QString& home) {
    QStringList folders;
    for (QByteArray line : userDirs.split('\n')) {
        line = line.trimmed();
        if (!line.startsWith("XDG_") || line.startsWith('#')) continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || !line.left(equals).endsWith("_DIR")) continue;
        QByteArray value = line.mid(equals + 1).trimmed();
        // The value must be wrapped in double quotes, so an unquoted or empty value is skipped.
        if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"')) continue;
        value = value.mid(1, value.size() - 2);
        // Escaped quotes inside the value are unescaped after the path is converted from its
        // native bytes.
        QString folder = pathFromNative(value).replace(QLatin1String("\\\""), QLatin1String("\""));
        // mid(5) drops the five characters of "$HOME" and keeps the slash that follows it.
        if (folder.startsWith(QLatin1String("$HOME"))) folder = home + folder.mid(5);
        // A relative path is skipped here, which includes a "$HOME" that was not at the start.
        if (!QDir::isAbsolutePath(folder)) continue;
        folder = QDir::cleanPath(folder);
        // "$HOME" alone stands for a folder the user turned off; home is broad anyway.
        if (folder != QDir::cleanPath(home)) folders << folder;
    }
    return folders;
}

// Combines three sources of broad folders: the usual names under home, user-dirs.dirs, and Qt's
// standard locations. Adds the off-limits paths and the work roots.
SiteLimits systemSiteLimits() {
    SiteLimits limits;
    limits.home = QDir::homePath();
    const QString home = QDir::cleanPath(limits.home);
    // Where no user-dirs.dirs says otherwise, the folders go by their usual names.
    for (const char* name : {"Desktop", "Documents", "Downloads", "Music", "Pictures", "Videos", "Templates", "Public"})
        limits.broad << home + u'/' + QLatin1String(name);
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored in the same way as an unset one.
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) config = home + QStringLiteral("/.config");
    QByteArray dirs;
    // The read is capped at 64 KiB. If it fails, only the default names and Qt's locations remain.
    if (readRegularFile(config + QStringLiteral("/user-dirs.dirs"), &dirs, nullptr, 64 * 1024))
        limits.broad << userFoldersIn(dirs, home);
    for (const auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
                                QStandardPaths::DownloadLocation, QStandardPaths::MusicLocation,
                                QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation,
                                QStandardPaths::PublicShareLocation, QStandardPaths::TemplatesLocation})
        limits.broad << QStandardPaths::standardLocations(location);
    const QString temp = QDir::cleanPath(QDir::tempPath());
    limits.broad << temp << QStringLiteral("/tmp") << QStringLiteral("/var/tmp");

    limits.offLimits << QStringLiteral("/proc") << QStringLiteral("/sys") << QStringLiteral("/dev")
                     << folderOfPath(settingsFilePath(QStringLiteral("Kavrin Pro")))
                     << QDir::cleanPath(userDataFolder()) << QDir::cleanPath(processTempFolder())
                     << programFolder() + QStringLiteral("kvEnglish.dct");
    limits.workRoots << temp << QStringLiteral("/tmp");
    // The three sources often name the same folder, so duplicates are removed once everything has
    // been gathered.
    limits.broad.removeDuplicates();
    limits.workRoots.removeDuplicates();
    return limits;
}

}  // namespace kavrin
