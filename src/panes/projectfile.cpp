/*
 * Turns a Project into file text and back, and reads and writes it on disk. projectFileText and
 * parseProjectText map the fields to CR LF lines, with each path passed through storedPath and
 * pathFromStored so that a name which is not UTF-8 keeps its bytes. readProjectFile checks the
 * name, size and text before parsing and fills its outputs only on success. writeProjectFile keeps
 * the read format but forces CR LF. projectTimeText gives the stamp for the modified line, from
 * projectClock when one is set.
 */
#include "panes/projectfile.h"
#include "platform/files/filenames.h"
#include "platform/files/posixfile.h"

#include <QLocale>

namespace kavrin {

namespace {
// A list of paths this long is not a project someone keeps by hand.
constexpr qint64 kMaxProjectFileSize = 16LL * 1024 * 1024;
}  // namespace

// Three header lines come first, then one line per file; an empty file list still gives exactly
// three lines, which parse back as a project with no files.
QString projectFileText(const Project& project) {
    QString text = project.title + QLatin1String("\r\n") + project.created + QLatin1String("\r\n") +
                   project.modified + QLatin1String("\r\n");
    // A path whose name is not UTF-8 goes as an address of its bytes: the file's encoding would
    // write it as another name.
    for (const QString& file : project.files) text += storedPath(file) + QLatin1String("\r\n");
    return text;
}

bool parseProjectText(QStringView text, Project* project) {
    // Only one trailing CR LF is removed. "T\r\nC\r\nM\r\n" splits into three lines, but
    // "T\r\nC\r\nM\r\n\r\n" keeps a fourth, empty line, which is read as one empty path.
    if (text.endsWith(u"\r\n")) text.chop(2);
    if (text.isEmpty()) return false;
    const QList<QStringView> lines = text.split(u"\r\n");
    // For example, "T\r\nC" splits into two lines and is refused.
    if (lines.size() < 3) return false;
    Project read;
    // Only the title and the paths are trimmed; the two time lines are kept exactly as written.
    read.title = lines[0].trimmed().toString();
    read.created = lines[1].toString();
    read.modified = lines[2].toString();
    for (qsizetype i = 3; i < lines.size(); ++i) read.files << pathFromStored(lines[i].trimmed().toString());
    // A null project lets the caller only check that the text parses.
    if (project) *project = std::move(read);
    return true;
}

bool isProjectFileName(const QString& path) { return path.endsWith(QLatin1String(".kvf"), Qt::CaseInsensitive); }

QString projectFileNameFor(const QString& chosen) {
    return isProjectFileName(chosen) ? chosen : chosen + QLatin1String(".kvf");
}

QString projectFolderOf(const QString& path) { return path.isEmpty() ? QString() : folderOfPath(path); }

bool readProjectFile(const QString& path, Project* project, TextFormat* format, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString notProject = "The file '" + path + "' is not a Kavrin project file.";
    if (!isProjectFileName(path)) return fail(notProject + "\n\nIts name does not end in \".kvf\".");
    // The size is checked before reading, so an oversized file is never loaded whole. The message
    // uses whole megabytes, so a 20.5 MB file reports 20.
    if (const qint64 size = fileStampOf(path).size; size > kMaxProjectFileSize)
        return fail(notProject + QStringLiteral("\n\nIt is %1 MB; a project file lists its pages and is never more "
                                                "than %2 MB.")
                                     .arg(size / (1024 * 1024))
                                     .arg(kMaxProjectFileSize / (1024 * 1024)));
    const TextFileResult file = readTextFile(path);
    // Binary content is checked before the read result, so a file with NUL bytes gets this message
    // and not the reader's own error.
    if (file.binary) return fail(notProject + "\n\nIt holds binary data (NUL bytes), not text.");
    if (!file.ok) return fail(file.error);
    Project read;
    if (!parseProjectText(file.text, &read)) return fail(notProject + "\n\nIt has fewer than three lines.");
    // The outputs are written only here, after every check has passed, so a failed read leaves
    // them as they were.
    if (project) *project = std::move(read);
    if (format) *format = file.format;
    return true;
}

bool writeProjectFile(const QString& path, const Project& project, const TextFormat& format, QString* error) {
    // The read format is copied so that its other settings are kept and only the line ending is
    // replaced.
    TextFormat lines = format;
    // The file's lines always end in CR LF, whatever ends the file had when it was read.
    lines.lineEnd = TextFormat::LineEnd::CrLf;
    return writeTextFile(path, projectFileText(project), lines, error);
}

QString projectTimeText() {
    // The stamp is text in the system locale's short format and is never parsed back, so stamps
    // written under another locale stay as they were written.
    const QDateTime now = projectClock ? projectClock() : QDateTime::currentDateTime();
    return QLocale::system().toString(now, QLocale::ShortFormat);
}

}  // namespace kavrin
