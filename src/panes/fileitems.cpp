/*
 * Turns file and volume facts into the text and images the explorer panes show, and matches names
 * against semicolon-separated wildcard patterns. paneImage is the single image source: it keeps
 * each icon it makes in a cache object hung under the application, draws the tag and script trees'
 * badges itself, and takes the rest from the desktop icon theme, falling back to the style's
 * standard pixmaps. FilePattern builds one anchored, case-insensitive expression per pattern part
 * at construction, so matches only runs them.
 */
#include "panes/fileitems.h"
#include "platform/files/filenames.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <cstring>
#include <QStyle>

#include "documents/fileops.h"

namespace kavrin {

// One is always added to the whole kilobytes: 0 bytes reads "1KB", and 1,500,000 bytes gives 1464
// + 1, shown as "1,465KB". A negative size counts as 0.
QString fileSizeText(qint64 bytes) {
    if (bytes < 0) bytes = 0;
    const QString digits = QString::number(bytes / 1024 + 1);
    // Every group of three gets its separator, so a gigabyte file reads as one.
    QString grouped;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits from it to the end.
        // For "1465", n is 4 and the comma lands before the digit at i = 1, giving "1,465".
        if (i > 0 && (n - i) % 3 == 0) grouped += QLatin1Char(',');
        grouped += digits[i];
    }
    return grouped + QStringLiteral("KB");
}

QString fileTypeText(const QString& name) {
    const QString key = fileIconKey(name);
    if (key != QLatin1String("xxx")) return key.toUpper();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return QStringLiteral("???");
    return name.mid(dot + 1).toUpper();
}

// Each ';'-separated part, trimmed, becomes one expression, and empty parts are skipped. A "*" or
// "*.*" part anywhere makes every name match. For "*.htm; index.?" the expressions are ^.*\.htm$
// and ^index\..$ .
FilePattern::FilePattern(const QString& pattern) {
    for (const QString& raw : pattern.split(QLatin1Char(';'))) {
        const QString part = raw.trimmed();
        if (part.isEmpty()) continue;
        if (part == QLatin1String("*.*") || part == QLatin1String("*")) {
            all_ = true;
            continue;
        }
        QString expression = QStringLiteral("^");
        // '*' becomes any run of characters and '?' exactly one; every other character is escaped
        // so it matches only itself.
        for (const QChar c : part) {
            if (c == QLatin1Char('*')) expression += QStringLiteral(".*");
            else if (c == QLatin1Char('?')) expression += QLatin1Char('.');
            else expression += QRegularExpression::escape(QString(c));
        }
        expression += QLatin1Char('$');
        // Case is ignored, and DotMatchesEverythingOption lets a wildcard run across a line break
        // inside a name.
        parts_.push_back(QRegularExpression(expression, QRegularExpression::CaseInsensitiveOption |
                                                            QRegularExpression::DotMatchesEverythingOption));
    }
    // A pattern with no usable part, such as "" or " ; ", matches every name.
    if (parts_.isEmpty()) all_ = true;
}

// A name matches when any one part's expression matches the whole of its shown text.
bool FilePattern::matches(const QString& name) const {
    if (all_) return true;
    // A name with bytes that are not UTF-8 holds lone surrogates, in which the expressions
    // would find no text at all.
    const QString text = shownPath(name);
    for (const QRegularExpression& re : parts_)
        if (re.match(text).hasMatch()) return true;
    return false;
}

// The node text is the label (or a fixed word when there is none) followed by the root path in
// parentheses.
QString volumeNodeText(const Volume& volume) {
    const QString k = volume.rootPath;
    switch (volume.kind) {
    case VolumeKind::Removable:
        return QStringLiteral("Removable Disk (") + k + QLatin1Char(')');
    case VolumeKind::Network: {
        QString device = volume.device;
        QString server;
        QString share;
        // Both slash styles are accepted; backslashes become slashes first. So "//srv/docs"
        // mounted at /mnt/d reads "docs on 'srv' (/mnt/d)".
        if (device.startsWith(QLatin1String("//")) || device.startsWith(QLatin1String("\\\\"))) {
            device.replace(QLatin1Char('\\'), QLatin1Char('/'));
            const QString rest = device.mid(2);
            const qsizetype slash = rest.indexOf(QLatin1Char('/'));
            server = slash >= 0 ? rest.left(slash) : rest;
            share = slash >= 0 ? rest.mid(slash + 1) : QString();
        } else if (const qsizetype colon = device.indexOf(QLatin1Char(':')); colon > 0) {
            server = device.left(colon);
            share = device.mid(colon + 1);
        }
        if (!server.isEmpty() && !share.isEmpty())
            return share + QStringLiteral(" on '") + server + QStringLiteral("' (") + k + QLatin1Char(')');
        // Without both a server and a share, the label is used, else the device. When both are
        // empty, only the root in parentheses remains.
        const QString label = volume.label.isEmpty() ? volume.device : volume.label;
        return label.isEmpty() ? QStringLiteral("(") + k + QLatin1Char(')') : label + QStringLiteral(" (") + k + QLatin1Char(')');
    }
    case VolumeKind::Optical:
        if (volume.label.isEmpty()) return QStringLiteral("CD-ROM (") + k + QLatin1Char(')');
        return volume.label + QStringLiteral(" (") + k + QLatin1Char(')');
    // Fixed volumes fall through to the label-and-root text below.
    case VolumeKind::Fixed:
        break;
    }
    if (volume.label.isEmpty()) return QStringLiteral("(") + k + QLatin1Char(')');
    return volume.label + QStringLiteral(" (") + k + QLatin1Char(')');
}

// The keys returned here are keys of paneImage's table.
QString volumeImageKey(VolumeKind kind) {
    switch (kind) {
    case VolumeKind::Removable: return QStringLiteral("floppy");
    case VolumeKind::Network: return QStringLiteral("netdrive");
    case VolumeKind::Optical: return QStringLiteral("cd");
    case VolumeKind::Fixed: break;
    }
    return QStringLiteral("drive");
}

namespace {

// The tag and script trees' images: a coloured badge with a sign, so the kinds of node tell
// apart at a glance whatever icon theme the desktop has.
QIcon resourceTreeImage(const QString& key) {
    struct Badge {
        const char* key;
        QRgb color;
        const char* sign;
    };
    static const Badge badges[] = {
        {"tag", 0x2f6db5, "<>"},      {"attribute", 0x3a8a3a, "="}, {"flag", 0x8a6d1f, "!"},
        {"value", 0x6a6a6a, "v"},     {"ie", 0x2a7fd4, "e"},        {"netscape", 0x1f7a7a, "n"},
        {"method", 0xb0502a, "()"},   {"object", 0x7a3ab0, "o"},    {"property", 0x3a6aa0, "p"},
        {"window", 0x405060, "w"},    {"reserved", 0xa03040, "r"},  {"event", 0xc08020, "on"},
    };
    // "closedfolder" reuses the folder image through paneImage, so the same icon ends up cached
    // under both keys.
    if (key == QLatin1String("closedfolder")) return paneImage(QStringLiteral("folder"));
    for (const Badge& badge : badges) {
        if (key != QLatin1String(badge.key)) continue;
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(badge.color));
        p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
        QFont font = p.font();
        // Two-character signs such as "<>" or "on" get 8-pixel text to fit the 14-pixel badge;
        // single characters get 11 pixels.
        font.setPixelSize(std::strlen(badge.sign) > 1 ? 8 : 11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(badge.sign));
        return QIcon(pixmap);
    }
    // A null icon for any other key tells paneImage to look in the theme instead.
    return QIcon();
}

}  // namespace

// A key is looked up in this order: the cache, a drawn badge, the desktop theme, then the style's
// standard pixmap.
QIcon paneImage(const QString& key) {
    struct Source {
        const char* theme;
        QStyle::StandardPixmap fallback;
    };
    static const QHash<QString, Source> sources{
        {"mycomputer", {"computer", QStyle::SP_ComputerIcon}},
        {"floppy", {"drive-removable-media", QStyle::SP_DriveFDIcon}},
        {"drive", {"drive-harddisk", QStyle::SP_DriveHDIcon}},
        {"netdrive", {"folder-remote", QStyle::SP_DriveNetIcon}},
        {"cd", {"media-optical", QStyle::SP_DriveCDIcon}},
        {"folder", {"folder", QStyle::SP_DirClosedIcon}},
        {"openfolder", {"folder-open", QStyle::SP_DirOpenIcon}},
        {"file_explorer", {"system-file-manager", QStyle::SP_DirIcon}},
        {"html_explorer", {"text-html", QStyle::SP_FileDialogDetailedView}},
        {"script_explorer", {"text-x-script", QStyle::SP_FileDialogListView}},
        {"project_explorer", {"x-office-document", QStyle::SP_FileDialogContentsView}},
        {"htm", {"text-html", QStyle::SP_FileIcon}},
        {"gif", {"image-x-generic", QStyle::SP_FileIcon}},
        {"txt", {"text-x-generic", QStyle::SP_FileIcon}},
        {"ini", {"text-x-generic", QStyle::SP_FileIcon}},
        {"reg", {"text-x-generic", QStyle::SP_FileIcon}},
        {"doc", {"x-office-document", QStyle::SP_FileIcon}},
        {"wri", {"x-office-document", QStyle::SP_FileIcon}},
        {"xls", {"x-office-spreadsheet", QStyle::SP_FileIcon}},
        {"mdb", {"x-office-spreadsheet", QStyle::SP_FileIcon}},
        {"zip", {"package-x-generic", QStyle::SP_FileIcon}},
        {"exe", {"application-x-executable", QStyle::SP_FileIcon}},
        {"bat", {"application-x-executable", QStyle::SP_FileIcon}},
        {"dll", {"application-x-sharedlib", QStyle::SP_FileIcon}},
        {"wav", {"audio-x-generic", QStyle::SP_MediaVolume}},
        {"mid", {"audio-x-generic", QStyle::SP_MediaVolume}},
        {"ttf", {"font-x-generic", QStyle::SP_FileIcon}},
        {"fon", {"font-x-generic", QStyle::SP_FileIcon}},
        {"hlp", {"help-browser", QStyle::SP_DialogHelpButton}},
        {"bas", {"text-x-script", QStyle::SP_FileIcon}},
        {"cls", {"text-x-script", QStyle::SP_FileIcon}},
        {"frm", {"text-x-script", QStyle::SP_FileIcon}},
        {"vbp", {"text-x-script", QStyle::SP_FileIcon}},
        {"xxx", {"application-x-generic", QStyle::SP_FileIcon}},
    };
    // Without a QApplication (no application at all, or only a core one) nothing can be drawn, so
    // a null icon is returned and nothing is cached.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return QIcon();
    // The icons live as long as the application that drew them.
    struct Cache : QObject {
        using QObject::QObject;
        QHash<QString, QIcon> icons;
    };
    // The cache is found by its object name among the application's direct children and made on
    // the first call. Being the application's child, it is deleted with it.
    auto* cache = static_cast<Cache*>(
        app->findChild<QObject*>(QStringLiteral("kavrinPaneImages"), Qt::FindDirectChildrenOnly));
    if (!cache) {
        cache = new Cache(app);
        cache->setObjectName(QStringLiteral("kavrinPaneImages"));
    }
    QHash<QString, QIcon>& made = cache->icons;
    if (const auto it = made.constFind(key); it != made.cend()) return *it;
    if (QIcon drawn = resourceTreeImage(key); !drawn.isNull()) {
        made.insert(key, drawn);
        return drawn;
    }
    // Keys missing from the table get the generic application theme icon and the style's file
    // icon.
    const Source source = sources.value(key, Source{"application-x-generic", QStyle::SP_FileIcon});
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(source.theme));
    if (icon.isNull()) icon = QApplication::style()->standardIcon(source.fallback);
    // Themed and fallback icons alike are cached, so the theme is asked only once per key for each
    // application.
    made.insert(key, icon);
    return icon;
}

}  // namespace kavrin
