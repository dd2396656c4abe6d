#include "platform/files/filenames.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QUrl>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavrin {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isEscapedByte(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

// A byte stands at `i` when the character there is an escape that is not the second half of a
// pair: U+1F4C4 is U+D83D U+DCC4, which is that character, never "\xC4".
bool escapedByteAt(const QString& path, qsizetype i) {
    return isEscapedByte(path[i].unicode()) && !(i > 0 && QChar::isHighSurrogate(path[i - 1].unicode()));
}

// The length of the valid UTF-8 sequence at `i`, or 0.
int utf8SequenceAt(const QByteArray& bytes, qsizetype i) {
    const auto b = [&](qsizetype k) { return k < bytes.size() ? uchar(bytes[k]) : 0; };
    const uchar lead = b(i);
    const auto follow = [&](qsizetype k) { return (b(k) & 0xC0) == 0x80; };
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return follow(i + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const uchar second = b(i + 1);
        // No overlong forms and no surrogates.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)) return 0;
        return follow(i + 1) && follow(i + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uchar second = b(i + 1);
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) return 0;
        return follow(i + 1) && follow(i + 2) && follow(i + 3) ? 4 : 0;
    }
    return 0;
}

// Valid UTF-8 as text, a leading EF BB BF kept as U+FEFF: Qt's own decoding drops it as a
// byte-order mark, which turns "\xef\xbb\xbfbom.html" into the name of "bom.html".
QString decodeKeepingMark(QByteArrayView bytes) {
    if (!bytes.startsWith("\xef\xbb\xbf")) return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

}  // namespace

QByteArray nativePath(const QString& path) {
    if (qtNamesPath(path)) return QFile::encodeName(path);
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!escapedByteAt(path, i)) continue;
        out += QFile::encodeName(path.mid(from, i - from));
        out += char(path[i].unicode() - kEscapeBase);
        from = i + 1;
    }
    return out + QFile::encodeName(path.mid(from));
}

QString pathFromNative(const QByteArray& bytes) {
    QString out;
    qsizetype from = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int n = utf8SequenceAt(bytes, i);
        if (n > 0) {
            i += n;
            continue;
        }
        out += decodeKeepingMark(QByteArrayView(bytes).sliced(from, i - from));
        out += QChar(char16_t(kEscapeBase + uchar(bytes[i])));
        from = ++i;
    }
    return out + decodeKeepingMark(QByteArrayView(bytes).sliced(from));
}

QString addressText(const QString& path) {
    QString out;
    out.reserve(path.size());
    const auto escaped = [&out](uint byte) {
        out += u'%' + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        if (escapedByteAt(path, i))
            escaped(c - kEscapeBase);
        // A browser reads "%" as the start of an escape, cuts the address at "#" and "?", and
        // drops line breaks and tabs from it: each would ask for another file.
        else if (c == u'%' || c == u'#' || c == u'?' || c < 0x20 || c == 0x7F)
            escaped(c);
        else
            out += path[i];
    }
    return out;
}

bool pathExists(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && ::stat(nativePath(path).constData(), &info) == 0;
}

bool qtNamesPath(const QString& path) {
    for (qsizetype i = 0; i < path.size(); ++i)
        if (escapedByteAt(path, i)) return false;
    return true;
}

bool isFolderPath(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && ::stat(nativePath(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QString absolutePath(const QString& path) {
    if (path.isEmpty()) return {};
    QString full = path;
    if (!path.startsWith(u'/')) {
        char* here = ::getcwd(nullptr, 0);
        if (!here) return QDir::cleanPath(path);
        full = pathFromNative(QByteArray(here)) + u'/' + path;
        std::free(here);
    }
    // Works on the text alone, so the escapes stay as they are.
    if (!full.split(u'/').contains(QStringLiteral(".."))) return QDir::cleanPath(full);
    // "lnk/../page.html" with lnk leading to real/sub is real/page.html for every other program:
    // the text before ".." is not the folder it goes up from.
    qsizetype slash = full.lastIndexOf(u'/');
    QString name = full.mid(slash + 1);
    if (name == QLatin1String("..") || name == QLatin1String(".")) {
        slash = full.size();
        name.clear();
    }
    const QString folder = canonicalPath(full.left(slash + 1));
    if (folder.isEmpty()) return full;
    return name.isEmpty() ? folder : QDir::cleanPath(folder + u'/' + name);
}

QString canonicalPath(const QString& path) {
    if (path.isEmpty()) return {};
    char* real = ::realpath(nativePath(path).constData(), nullptr);
    if (!real) return {};
    const QString out = pathFromNative(QByteArray(real));
    std::free(real);
    return out;
}

void setUrlPath(QUrl& url, const QString& path) {
    if (qtNamesPath(path)) {
        url.setPath(path);
        return;
    }
    url.setPath(QString::fromLatin1(nativePath(path).toPercentEncoding("/!$&'()*+,;=:@")), QUrl::TolerantMode);
}

QString urlPath(const QUrl& url) {
    return pathFromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString shownPath(const QString& path) {
    if (qtNamesPath(path)) return path;
    return QFile::decodeName(nativePath(path));
}

QString pathBehindLossyName(const QString& path, int* alike) {
    if (alike) *alike = 0;
    // Qt also drops a leading EF BB BF from a name, which leaves no mark: "bom.html" may be
    // "\xef\xbb\xbfbom.html", or either of the two when both are there. So a folder's name is
    // looked for when it is not there as such, and the file's always.
    const auto there = [](const QString& p) {
        struct stat info {};
        return ::lstat(nativePath(p).constData(), &info) == 0;
    };
    // Name by name: a folder's name may have been decoded the same way.
    QString found;
    const QList<QStringView> names = QStringView(path).split(u'/');
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QString name = names[k].toString();
        const QString folder = k == 0 ? QString() : found + u'/';
        const bool last = k == names.size() - 1;
        if (name.isEmpty() ||
            (!last && !name.contains(QChar(QChar::ReplacementCharacter)) && there(folder + name))) {
            found = folder + name;
            continue;
        }
        DIR* dir = ::opendir(folder.isEmpty() ? "." : nativePath(folder).constData());
        if (!dir) return {};
        QByteArray match;
        int count = 0;
        while (const struct dirent* e = ::readdir(dir)) {
            const QByteArray bytes(e->d_name);
            if (QFile::decodeName(bytes) != name) continue;
            ++count;
            match = bytes;
        }
        ::closedir(dir);
        if (count != 1) {
            if (alike && count > 1) *alike = count;
            return {};
        }
        found = folder + pathFromNative(match);
    }
    return found;
}

namespace {

const QLatin1String kStoredScheme("file://");

}  // namespace

QString storedPath(const QString& path) {
    // Lines are trimmed and split where they are kept, so a name with a line break or outer
    // blanks goes as an address too, as does one that would be read as an address.
    if (qtNamesPath(path) && path == path.trimmed() && !path.contains(u'\n') && !path.contains(u'\r') &&
        !path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return path;
    return kStoredScheme + QString::fromLatin1(nativePath(path).toPercentEncoding("/"));
}

QString pathFromStored(const QString& text) {
    if (!text.startsWith(kStoredScheme, Qt::CaseInsensitive)) return text;
    return pathFromNative(QByteArray::fromPercentEncoding(text.mid(kStoredScheme.size()).toUtf8()));
}

}  // namespace kavrin
