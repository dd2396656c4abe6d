#include <gtest/gtest.h>

#include <QFile>
#include <QUrl>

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

}  // namespace
}  // namespace kavrin
