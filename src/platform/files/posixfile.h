#pragma once
// The user's files reached by the system's own calls on the bytes of their names (see
// filenames.h): Qt's file classes take a path as text and turn it back into bytes their own way,
// and follow links through text as well, so a name that is not UTF-8 (or a link to one) would
// lead them to another file. Everything that opens, lists, follows or asks after a user's file
// by a name the program did not make itself comes through here or through the other files of
// this folder.
#include <QByteArray>
#include <QString>
#include <QVector>

struct stat;

namespace kavrin {

// The longest name one folder entry may have on the common file systems, in bytes.
inline constexpr int kNameMax = 255;

// The bytes of `path` made absolute against the current folder, each ".." left in for the
// system to resolve: after a link, ".." is the folder above the link's target, not the link's.
QByteArray systemPath(const QString& path);

// The name `name` (a path's bytes) leads to once every link at its end is followed, as the
// system follows it: a relative link is read against the folder of the link. The result need
// not exist (a link to a file not yet made leads to where it would be). Empty, with the errno in
// `error`, when the links go round (ELOOP) or one cannot be read.
QByteArray followLinks(const QByteArray& name, int* error = nullptr);

// The folder part of a path's bytes ("/a/b" for "/a/b/c", "/" for "/c", "." for "c").
QByteArray folderOfName(const QByteArray& name);
// The last name of a path's bytes ("c" for "/a/b/c").
QByteArray lastName(const QByteArray& name);

// The names a folder holds, bytes as they are, without "." and ".."; false with the errno.
bool folderNames(const QByteArray& folder, QVector<QByteArray>* names, int* error = nullptr);
// Removes a folder with everything in it, never following a link out of it; true when it is gone.
bool removeTree(const QByteArray& folder);

// ---- Paths as text, every byte kept (nothing on disk is touched) ----------------------------

// The folder of `path` made absolute ("/a/b" for "b/c" in "/a").
QString folderOfPath(const QString& path);
// The last name of `path` ("c.html" for "/a/c.html").
QString lastNameOf(const QString& path);
// What follows the last dot of the last name ("html"; "" without one).
QString suffixOfPath(const QString& path);

// ---- What stands at a path, by its bytes -----------------------------------------------------

struct PathState {
    bool exists = false;  // links followed
    bool isFile = false;  // a regular file
    bool isFolder = false;
    bool executable = false;  // by this process
    qint64 size = 0;
    qint64 modifiedMs = 0;  // since the epoch
};
PathState pathState(const QString& path);
// Makes the folder `path` and every missing folder above it; true when it is a folder then.
bool makeFolders(const QString& path);

// The system's reason for an errno, as a sentence for the user ("the disk is full."): the
// common causes of a failed write in plain words, anything else in the system's own.
QString plainReason(int code);

}  // namespace kavrin
