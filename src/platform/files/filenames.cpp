#include "platform/files/filenames.h"

#include <QFile>
#include <QUrl>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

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
        out += QString::fromUtf8(bytes.mid(from, i - from));
        out += QChar(char16_t(kEscapeBase + uchar(bytes[i])));
        from = ++i;
    }
    if (from == 0) return QFile::decodeName(bytes);
    return out + QString::fromUtf8(bytes.mid(from));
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
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    if (!name.contains(QChar(QChar::ReplacementCharacter)) || !qtNamesPath(folder)) return {};
    DIR* dir = ::opendir(folder.isEmpty() ? "." : QFile::encodeName(folder).constData());
    if (!dir) return {};
    QString found;
    int count = 0;
    while (const struct dirent* e = ::readdir(dir)) {
        const QByteArray bytes(e->d_name);
        if (QFile::decodeName(bytes) != name || pathFromNative(bytes) == name) continue;
        ++count;
        found = folder + pathFromNative(bytes);
    }
    ::closedir(dir);
    if (alike) *alike = count;
    return count == 1 ? found : QString();
}

}  // namespace kavrin
