// The server's reading of a request head as it comes in pieces: wherever the pieces part it, the
// head ends where it ends read whole, and a bare line feed is found.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

#include "platform/web/shownrequest.h"

namespace kavrin::test {
namespace {

// Where the head of `text` ends, read as it comes in pieces of `piece` bytes.
qsizetype endInPieces(const QByteArray& text, qsizetype piece) {
    QByteArray got;
    qsizetype from = 0;
    for (qsizetype at = 0; at < text.size(); at += piece) {
        got += text.mid(at, piece);
        const qsizetype end = headEnd(got, &from);
        if (end != 0) return end;
    }
    return 0;
}

TEST(ShownRequestTest, AHeadEndsWhereItEndsReadWholeWhereverItsPiecesPartIt) {
    const QList<QByteArray> texts{
        "GET / HTTP/1.1\r\nHost: a\r\n\r\nGET /next HTTP/1.1\r\n\r\n",  // a second request behind
        "GET / HTTP/1.1\r\n\r\n",
        "GET / HTTP/1.1\r\nA: \r\r\n\r\n",                            // a CR alone: refused
        "GET / HTTP/1.1\r\nA: b\n\r\n",                                // a bare LF: refused
        "GET / HTTP/1.1\r\nA: b\r\n\n",                                // the blank line a bare LF
        "GET / HTTP/1.1\r\nA: b\r\n",                                  // not ended yet
        "\r\n\r\n",
    };
    for (const QByteArray& text : texts) {
        qsizetype from = 0;
        const qsizetype whole = headEnd(text, &from);
        for (qsizetype piece = 1; piece <= 5; ++piece)
            EXPECT_EQ(endInPieces(text, piece), whole) << text.toStdString() << " in pieces of " << piece;
    }
}

}  // namespace
}  // namespace kavrin::test
