#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <unistd.h>

#include "platform/files/filenames.h"

namespace kavrin {
namespace {

TEST(FileNamesTest, EveryNameOfBytesComesBackAsTheSameBytes) {
    const QByteArray names[] = {
        "/srv/site/caf\xc3\xa9.html",        // UTF-8
        "/srv/site/caf\xe9.html",            // Latin-1
        "/srv/\xff\xfe/\x80.htm",            // bytes no UTF-8 starts with
        "/srv/half\xe2\x82.htm",             // a sequence cut short
        "/srv/over\xc0\xaf.htm",             // an overlong slash
        "/srv/sur\xed\xa0\x80.htm",          // an encoded surrogate
        "/srv/emoji\xf0\x9f\x98\x80.htm",    // four bytes
        "/srv/\xf0\x9f\x93\x84 notes.htm",     // U+1F4C4, whose second half is U+DCC4
        "plain.htm",
    };
    for (const QByteArray& bytes : names) {
        const QString path = pathFromNative(bytes);
        EXPECT_EQ(nativePath(path), bytes) << bytes.toHex().toStdString();
        EXPECT_EQ(qtNamesPath(path), QString::fromUtf8(bytes).toUtf8() == bytes) << bytes.toHex().toStdString();
    }
    // Valid names are Qt's own.
    EXPECT_EQ(pathFromNative("/srv/caf\xc3\xa9.html"), QString::fromUtf8("/srv/caf\xc3\xa9.html"));
    EXPECT_EQ(nativePath(QString::fromUtf8("/srv/\xf0\x9f\x98\x80")), QByteArray("/srv/\xf0\x9f\x98\x80"));
    // Each byte that is not UTF-8 stands for itself, never for U+FFFD.
    EXPECT_FALSE(pathFromNative("caf\xe9").contains(QChar(QChar::ReplacementCharacter)));
    EXPECT_NE(pathFromNative("caf\xe9"), pathFromNative("caf\xe8"));
}

// The program's server is asked for a page by its address: the bytes of the name travel as they
// are and come back as the same path.
TEST(FileNamesTest, AnAddressCarriesTheNameByteForByte) {
    const QString latin = pathFromNative("/srv/a b/caf\xe9.html");
    QUrl url(QStringLiteral("http://site.localhost:8080"));
    setUrlPath(url, latin);
    EXPECT_EQ(url.toEncoded(), QByteArray("http://site.localhost:8080/srv/a%20b/caf%E9.html"));
    EXPECT_EQ(urlPath(QUrl::fromEncoded(url.toEncoded())), latin);
    const QString utf8 = QString::fromUtf8("/srv/caf\xc3\xa9 #1.html");
    setUrlPath(url, utf8);
    EXPECT_EQ(urlPath(QUrl::fromEncoded(url.toEncoded())), utf8);
    EXPECT_EQ(url.path(), utf8);
}


// Qt's decoding drops EF BB BF at the start of a text as a byte-order mark: a name beginning with
// those bytes then named "bom.html", which is another file.
TEST(FileNamesTest, ANameBeginningWithTheBytesOfAByteOrderMarkKeepsThem) {
    const QByteArray names[] = {
        "\xef\xbb\xbf" "bom.html",
        "\xef\xbb\xbf\xef\xbb\xbf" "two.html",
        "caf\xe9\xef\xbb\xbf" "after.html",  // the mark right after a byte that is not UTF-8
    };
    for (const QByteArray& bytes : names) {
        const QString path = pathFromNative(bytes);
        EXPECT_EQ(nativePath(path), bytes) << bytes.toHex().toStdString();
        EXPECT_NE(path, pathFromNative(QByteArray(bytes).replace("\xef\xbb\xbf", ""))) << bytes.toHex().toStdString();
    }
    EXPECT_EQ(pathFromNative("\xef\xbb\xbf" "bom.html"), QString(QChar(0xFEFF)) + "bom.html");
}

// What a link or a picture's source holds is read by a browser as an address: each name must
// come back as the very file it names, and a name holding none of these characters is written
// as it always was.
TEST(FileNamesTest, AnAddressWrittenIntoAPageAsksForExactlyTheFileNamed) {
    const struct {
        QByteArray name;
        const char* written;
    } cases[] = {
        {"site/caf\xe9.html", "site/caf%E9.html"},
        {"site/caf\xef\xbf\xbd.html", "site/caf\xef\xbf\xbd.html"},
        {"site/caf%E9.html", "site/caf%25E9.html"},
        {"site/A b#c.html", "site/A b%23c.html"},
        {"what?.html", "what%3F.html"},
        {"two\nlines.html", "two%0Alines.html"},
        {"-dash.html", "-dash.html"},
        {"\xef\xbb\xbf" "bom.html", "\xef\xbb\xbf" "bom.html"},
        {"../up/caf\xc3\xa9 (1).html", "../up/caf\xc3\xa9 (1).html"},
    };
    for (const auto& c : cases) {
        const QString written = addressText(pathFromNative(c.name));
        EXPECT_EQ(written, pathFromNative(c.written)) << c.name.toStdString();
        // What a browser asks for: the address's path, its escapes undone.
        const QUrl asked = QUrl(QStringLiteral("http://site.localhost/")).resolved(QUrl(written));
        EXPECT_TRUE(asked.isValid()) << c.name.toStdString();
        EXPECT_TRUE(asked.query().isEmpty() && asked.fragment().isEmpty()) << c.name.toStdString();
        const QByteArray name = c.name.mid(c.name.lastIndexOf('/') + 1);
        EXPECT_TRUE(QByteArray::fromPercentEncoding(asked.path(QUrl::FullyEncoded).toLatin1()).endsWith(name))
            << c.name.toStdString();
    }
}

// ".." goes up from where a link leads, as every other program takes it: "lnk/../page.html",
// lnk leading to real/sub, is real/page.html, never the page.html beside lnk.
TEST(FileNamesTest, AnAbsolutePathTakesDotDotAsTheSystemDoes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = canonicalPath(dir.path());
    ASSERT_TRUE(QDir(root).mkpath("real/sub"));
    ASSERT_EQ(::symlink("real/sub", nativePath(root + "/lnk").constData()), 0);
    EXPECT_EQ(absolutePath(root + "/lnk/../page.html"), root + "/real/page.html");
    EXPECT_EQ(absolutePath(root + "/lnk/.."), root + "/real");
    EXPECT_EQ(absolutePath(root + "/./real//sub/./x.html"), root + "/real/sub/x.html");
    // A folder that is not there cannot be gone up from: the path stays as written, and names
    // no file, rather than the one its text leads to.
    EXPECT_EQ(absolutePath(root + "/none/../page.html"), root + "/none/../page.html");
    // Relative to the current folder, bytes that are not UTF-8 kept.
    const QString kept = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root + "/real/sub"));
    EXPECT_EQ(absolutePath(pathFromNative("../../lnk/../caf\xe9.html")), root + pathFromNative("/real/caf\xe9.html"));
    EXPECT_EQ(absolutePath("../x.html"), root + "/real/x.html");
    QDir::setCurrent(kept);
}

}  // namespace
}  // namespace kavrin
