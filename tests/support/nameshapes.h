#pragma once
// Names of every shape a folder may hold, for the commands that take a user's file name: each
// command must act on the file named and leave every other one as it was. Each file holds its
// own text, so what a command reached tells which file it was.
#include <QByteArray>
#include <QVector>

namespace kavrin::test {

struct NameShape {
    QByteArray name;     // the name's bytes
    QByteArray address;  // as a link written into a page beside it names it
};

inline const QVector<NameShape>& nameShapes() {
    static const QVector<NameShape> shapes{
        {"caf\xe9.html", "caf%E9.html"},                               // from an old Latin-1 disk
        {"caf\xef\xbf\xbd.html", "caf\xef\xbf\xbd.html"},              // its look-alike: U+FFFD
        {"caf%E9.html", "caf%25E9.html"},                              // what reads as an escape
        {"A b#c.html", "A b%23c.html"},                                // what cuts an address
        {"what?.html", "what%3F.html"},                                // ... and starts a query
        {"two\nlines.html", "two%0Alines.html"},                       // what a browser drops
        {"-dash.html", "-dash.html"},                                  // what reads as an option
        {"\xef\xbb\xbf" "bom.html", "\xef\xbb\xbf" "bom.html"},        // what reads as a byte-order mark
        {"bom.html", "bom.html"},                                      // ... and the name left then
    };
    return shapes;
}

// The text a file of the table holds: its name's bytes, in a page.
inline QByteArray shapeText(const QByteArray& name) { return "<p>" + name.toHex() + "</p>\r\n"; }

}  // namespace kavrin::test
