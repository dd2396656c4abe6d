#pragma once
// How the program's server reads a request: its head, strictly (a reader that parted requests
// otherwise than the engine would could be handed a second request inside the first), and the
// bytes a Range header asks for. Pure functions of the bytes read (shownserver.cpp).
#include <QByteArray>
#include <QByteArrayView>

namespace kavrin {

// Where the head that starts `text` ends (just past its blank line), 0 while it has not ended,
// -1 when one of its lines ends in anything but CR LF: a reader that took a bare LF for a line's
// end and one that did not would part the requests differently, so such a head is refused.
// `from`: where to look from, what an earlier look left unread; where to look from next time.
// A head sent a byte at a time is then read once, not again with each byte.
qsizetype headEnd(QByteArrayView text, qsizetype* from);

// Whether a head that cannot be read carries this run's pass on a line of its own, whatever
// ends its lines: the engine's request guards put it there, and nobody else knows it.
bool carriesPass(QByteArrayView text);

// What the server reads of a request's head (the views look into the text read).
struct RequestHead {
    QByteArrayView method;
    QByteArrayView target;
    QByteArrayView version;
    QByteArray host;
    QByteArray range;
    QByteArray fetchSite;
    QByteArray fetchDest;
    QByteArray connection;
    bool passed = false;         // it carries this run's pass
    bool malformed = false;
    bool body = false;           // a body follows it
    bool serviceWorker = false;  // the engine fetches a service worker's script
};

// Reads the head `text` (its lines without the blank one that ends it) strictly: a request line
// of three parts, and header lines of a name, a colon and a value, each header that must be one
// given once.
RequestHead readHead(QByteArrayView text);

enum class RangeKind { Whole, Part, Unsatisfiable };

// The bytes a Range header asks of a file of `size` bytes: one range in digits alone,
// "bytes=first-last", "bytes=first-" or "bytes=-suffix". Anything else (several ranges, another
// unit, a malformed one) is ignored and the whole file goes out, as the standard has it.
RangeKind byteRange(QByteArrayView range, qint64 size, qint64* from, qint64* to);

}  // namespace kavrin
