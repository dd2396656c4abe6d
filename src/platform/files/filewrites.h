#pragma once
// Word of the files the program writes, for what shows files (the file explorer's list): a
// save changes a file's size and time under a list that was filled before it.
#include <QObject>
#include <QString>

namespace kavrin {

class FileWrites : public QObject {
    Q_OBJECT
public:
    // The one object that tells of every write; it lives as long as the program.
    static FileWrites& instance();

signals:
    // A file now stands whole at `path` (as the writer was given it), written by
    // writeFileAtomically or copied by copyFileAtomically; a file written through a link is told
    // of again under the name the link leads to. Told on the thread that wrote it.
    void written(const QString& path);
};

}  // namespace kavrin
