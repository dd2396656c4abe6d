#pragma once
// File names as the system holds them: bytes, which need not be valid UTF-8 (a page copied from
// an old Latin-1 disk is "caf\xe9.html"). Qt reads each byte it cannot decode as U+FFFD, so the
// name it shows leads to no file, and two such names look alike. Here each such byte becomes a
// lone surrogate U+DC80..U+DCFF, which valid UTF-8 never gives, and turns back into the same byte:
// every name a folder holds has a path that leads back to it. Only a lone one stands for a byte:
// the second half of a pair (U+1F4C4 is U+D83D U+DCC4) is part of its character.
//
// Every place that takes a name from the system, a file, an address or a dialog turns it into a
// path here, and every place that reaches the file turns the path back here.
#include <QByteArray>
#include <QString>

class QUrl;

namespace kavrin {

// The bytes the system knows `path` by.
QByteArray nativePath(const QString& path);
// A path from the system's bytes, keeping every byte.
QString pathFromNative(const QByteArray& bytes);
// True when something is at `path` (links followed).
bool pathExists(const QString& path);
// True when Qt's own file classes reach `path` (it holds no byte that is not UTF-8).
bool qtNamesPath(const QString& path);
// True when `path` names a folder (links followed).
bool isFolderPath(const QString& path);
// `path` made absolute against the current folder and cleaned of ".", every byte kept (Qt's own
// absolute paths lose the bytes of a relative name that are not UTF-8). ".." is the system's:
// the folder above where a link leads, so a path holding it has its folder part resolved on
// disk, the last name kept as given; where that folder is not there the path stays as written.
QString absolutePath(const QString& path);
// The path as Qt would show it (U+FFFD for each byte that is not UTF-8): for matching and
// showing, never for reaching the file.
QString shownPath(const QString& path);
// The path with every link and "." or ".." resolved, or "" when it leads nowhere.
QString canonicalPath(const QString& path);
// Puts `path` as the path of `url`, a byte that is not UTF-8 sent as itself (%E9).
void setUrlPath(QUrl& url, const QString& path);
// The path of a local address, such bytes kept (the inverse of setUrlPath).
QString urlPath(const QUrl& url);
// The path as a page's address attribute writes it (a link, a picture's source), for a browser
// to ask for exactly that file whatever the page's encoding: each byte that is not UTF-8 as %XX,
// and so "%", "#", "?" and control characters (a line break); the rest, "/" too, as it stands.
QString addressText(const QString& path);
// A path Qt made from names it could not decode (U+FFFD where the bytes were, or a leading
// EF BB BF dropped as a byte-order mark), as its file dialogs give them: the one path on disk
// that Qt shows that way (`path` itself when it is the only one), or "" when there is none or
// more than one (`alike` then counts the names in the folder where they part). A name that
// really holds U+FFFD, or really lacks the mark, counts too: by the name alone the two cannot
// be told apart.
QString pathBehindLossyName(const QString& path, int* alike = nullptr);

// A path as text kept in a text file (the settings, a project file), and back: the path itself
// when Qt names it, else a local address with each byte that is not UTF-8 escaped
// ("file:///srv/caf%E9.html"), which names the same bytes in any encoding the file has.
QString storedPath(const QString& path);
QString pathFromStored(const QString& text);

}  // namespace kavrin
