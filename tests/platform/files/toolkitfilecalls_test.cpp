// The program reaches a user's file only by the bytes of its name (see platform/files/): Qt's
// file classes take a path as text, which cannot hold every name, and follow links by text.
// This check keeps it so: a source file that names one of those classes fails the test unless
// it is listed below with the reason why it may.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace kavrin::test {
namespace {

// Files that may use Qt's file classes, each with the reason.
const std::map<std::string, std::string> kAllowed = {
    {"platform/files/filesystem.cpp", "only the system's own files: the mount table, /sys and /dev/disk"},
    {"platform/system/processwork.cpp", "only /proc"},
    {"documents/tips.cpp", "only the program's own data files in its install folder"},
    {"documents/colouring/colorcoding.cpp", "only temp.rtf in the program's private work folder"},
    {"mainwindow/mainfile.cpp", "only print copies made in the program's private work folder"},
    {"tools/frmImgBrowser.cpp", "only the folder tree, which is Qt's file model (a folder whose name is not UTF-8 "
                                "shows as Qt decodes it); the pictures are listed by their bytes"},
    {"tools/frmImgBrowser.h", "the picture browser's folder tree is Qt's file model"},
    {"platform/web/dhtmledit.cpp", "only the program's own compiled-in resources (the page scripts)"},
};

// The places a class is named that reach no file by a path: functions on text alone, a file
// made without a name (it can only be opened on a descriptor, unless it is given a name later,
// which is looked for on its own), and declarations.
const QRegularExpression kHarmless(QStringLiteral(
    R"(\bQDir::(cleanPath|homePath|tempPath|isAbsolutePath|isRelativePath|toNativeSeparators|fromNativeSeparators|match)\b)"
    R"(|\bQFile::(encodeName|decodeName)\b)"
    R"(|\bclass\s+Q\w+\s*;)"
    R"(|\bQFile\s+\w+\s*;)"
    R"(|\bQFile\s*[*&])"));
const QRegularExpression kFileClass(QStringLiteral(
    R"(\b(QFile|QSaveFile|QFileInfo|QDir|QDirIterator|QStorageInfo|QTemporaryFile|QTemporaryDir|QLockFile|)"
    R"(QFileSystemModel|QFileSystemWatcher|setFileName)\b)"));

// What a source line names of those classes, comments and includes left out.
QStringList fileClassesIn(QString line) {
    line = line.trimmed();
    if (line.startsWith(u'#') || line.startsWith(QLatin1String("//")) || line.startsWith(u'*') ||
        line.startsWith(QLatin1String("/*")))
        return {};
    if (const qsizetype comment = line.indexOf(QLatin1String("// ")); comment >= 0) line.truncate(comment);
    line.replace(kHarmless, QString());
    QStringList found;
    for (auto it = kFileClass.globalMatch(line); it.hasNext();) found << it.next().captured(1);
    return found;
}

TEST(ToolkitFileCalls, NoSourceOutsideTheListHandsAPathToQtsFileClasses) {
    // The check itself: it sees what it is to see, and lets pass what reaches no file.
    EXPECT_EQ(fileClassesIn("    QFile f(path);"), QStringList{"QFile"});
    EXPECT_EQ(fileClassesIn("if (QFileInfo(p).isDir()) QDir().mkpath(p);"), (QStringList{"QFileInfo", "QDir"}));
    EXPECT_EQ(fileClassesIn("QFile::moveToTrash(p); // QDir"), QStringList{"QFile"});
    EXPECT_TRUE(fileClassesIn("#include <QFile>").isEmpty());
    EXPECT_TRUE(fileClassesIn("    QFile in; // the file opened on its descriptor").isEmpty());
    EXPECT_EQ(fileClassesIn("    QFile in; in.setFileName(path);"), QStringList{"setFileName"});
    EXPECT_TRUE(fileClassesIn("OpenRead openRegularFile(const QString& path, QFile* file);").isEmpty());
    EXPECT_TRUE(fileClassesIn("return QDir::cleanPath(QDir::homePath() + x);").isEmpty());
    EXPECT_TRUE(fileClassesIn("if (!QDir::match(patterns, shownPath(name))) continue;").isEmpty());

    const QString src = QStringLiteral(KAVRIN_SOURCE_DIR "/src/");
    QStringList offending;
    int files = 0;
    for (QDirIterator it(src, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const std::string relative = path.mid(src.size()).toStdString();
        ++files;
        if (kAllowed.count(relative)) continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative;
        int number = 0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            ++number;
            const QStringList found = fileClassesIn(QString::fromUtf8(line));
            if (!found.isEmpty())
                offending << QStringLiteral("src/%1:%2 %3").arg(QString::fromStdString(relative)).arg(number).arg(found.join(u','));
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(offending.isEmpty()) << "Qt's file classes take a path as text; reach the file by its name's bytes "
                                        "(platform/files/), or list the file here with the reason:\n"
                                     << offending.join(u'\n').toStdString();
}

}  // namespace
}  // namespace kavrin::test
