/*
 * Packs and unpacks the file list's drag payload, lists the local files dropped from elsewhere,
 * and words the question asked before a file is overwritten. A drag's folder, names and button
 * travel as one QDataStream record under kFileListDragFormat, which fileListDragData writes and
 * readFileListDrag reads back in the same field order.
 */
#include "panes/filedrag.h"
#include "platform/files/filenames.h"

#include <QDataStream>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QUrl>

namespace kavrin {

// The caller owns the returned object. Fields are written in the order readFileListDrag reads
// them.
QMimeData* fileListDragData(const FileListDrag& drag) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << drag.folder << drag.names << qint32(drag.button);
    auto* data = new QMimeData;
    data->setData(kFileListDragFormat, bytes);
    return data;
}

bool readFileListDrag(const QMimeData* data, FileListDrag* drag) {
    if (!data || !data->hasFormat(kFileListDragFormat)) return false;
    QDataStream in(data->data(kFileListDragFormat));
    FileListDrag read;
    qint32 button = 0;
    in >> read.folder >> read.names >> button;
    // A short or damaged record, or one without a folder, is refused. `drag` may be null to only
    // test whether the data holds a list.
    if (in.status() != QDataStream::Ok || read.folder.isEmpty()) return false;
    read.button = button;
    if (drag) *drag = std::move(read);
    return true;
}

QStringList droppedLocalFiles(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    // "file:///srv/caf%E9.html" names the bytes of a name that is not UTF-8, which Qt's own
    // local path turns into another name.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths << urlPath(url);
    return paths;
}

// Sizes are cut down to whole kilobytes, so 1500 bytes reads "1KB".
QString replaceQuestion(const QString& name, qint64 existingSize, const QDateTime& existingModified, qint64 newSize,
                        const QDateTime& newModified) {
    const QLocale locale = QLocale::system();
    return "This folder already contains a file called '" + name + "'.\n\n" +
           "Would you like to replace the existing file\n\t" + QString::number(existingSize / 1024) + "KB\n\t" +
           "modified " + locale.toString(existingModified, QLocale::ShortFormat) + "\n\n" + "with this one\n\t" +
           QString::number(newSize / 1024) + "KB\n\t" + "modified " +
           locale.toString(newModified, QLocale::ShortFormat) + "?";
}

}  // namespace kavrin
