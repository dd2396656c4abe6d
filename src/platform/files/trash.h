#pragma once
// The desktop's trash, kept as the freedesktop.org trash format says, so that the desktop's own
// tools list and restore what the program put there: a file on the home file system goes to the
// home trash ($XDG_DATA_HOME/Trash), one on another volume to that volume's trash ($topdir/.Trash/
// $uid, else $topdir/.Trash-$uid). Each trashed file has a record in info/ whose Path= names it
// byte for byte, so it is restored under its very name, whatever bytes that name holds.
#include <QByteArray>
#include <QString>

namespace kavrin {

// Moves the file or folder at `path` (a link itself, not what it leads to) to its trash, by a
// rename: it is never copied, nor deleted for good. False with the reason, the file where it was.
bool putInTrash(const QString& path, QString* error = nullptr);

// A trash record's text for a file that stood at `original` (absolute for the home trash, else
// relative to the volume's top folder), deleted at `deletedAt` ("2026-12-13T19:52:33"): every
// byte of the name but letters, digits, "-._~" and "/" is written as %XX.
QByteArray trashInfoText(const QByteArray& original, const QByteArray& deletedAt);

}  // namespace kavrin
