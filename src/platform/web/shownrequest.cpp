#include "platform/web/shownrequest.h"

#include <cstring>
#include <limits>

#include "platform/web/shownserver.h"

namespace kavrin {

namespace {

// The same bytes, compared in a time that does not tell how much of them matched.
bool samePass(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    unsigned char differ = 0;
    for (qsizetype i = 0; i < a.size(); ++i) differ |= uchar(a[i]) ^ uchar(b[i]);
    return differ == 0;
}

bool tokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool allDigits(QByteArrayView text) {
    if (text.isEmpty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A number of digits alone; one too large for 64 bits reads as the largest.
qint64 digitsValue(QByteArrayView text) {
    qint64 value = 0;
    for (const char c : text) {
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10) return std::numeric_limits<qint64>::max();
        value = value * 10 + (c - '0');
    }
    return value;
}

QByteArrayView trimmedSpace(QByteArrayView text) {
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t')) text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t')) text.chop(1);
    return text;
}

}  // namespace

// Where the head that starts `text` ends (just past its blank line), 0 while it has not ended,
// -1 when one of its lines ends in anything but CR LF: a reader that took a bare LF for a line's
// end and one that did not would part the requests differently, so such a head is refused.
// `from`: where to look from, what an earlier look left unread; where to look from next time.
// A head sent a byte at a time is then read once, not again with each byte.
qsizetype headEnd(QByteArrayView text, qsizetype* from) {
    for (qsizetype i = *from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') return -1;  // not after a CR: those are passed over below
        if (c != '\r') continue;
        if (i + 1 == text.size()) return 0;
        if (text[i + 1] != '\n') return -1;
        if (i + 3 < text.size() && text[i + 2] == '\r' && text[i + 3] == '\n') return i + 4;
        ++i;
    }
    // The blank line may start in the last three bytes; never at a line feed, whose carriage
    // return is then looked at again.
    *from = qMax<qsizetype>(0, text.size() - 3);
    if (*from > 0 && text[*from] == '\n') --*from;
    return 0;
}

// Whether a head that cannot be read carries this run's pass on a line of its own, whatever
// ends its lines: the engine's request guards put it there, and nobody else knows it.
bool carriesPass(QByteArrayView text) {
    const ShownPass& pass = shownServerPass();
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0) end = text.size();
        QByteArrayView line = text.sliced(at, end - at);
        at = end + 1;
        if (line.endsWith('\r')) line.chop(1);
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.first(colon).toByteArray().toLower() == pass.name.toLower() &&
            samePass(trimmedSpace(line.sliced(colon + 1)), pass.value))
            return true;
    }
    return false;
}

// Reads the head `text` (its lines without the blank one that ends it) strictly: a request line
// of three parts, and header lines of a name, a colon and a value, each header that must be one
// given once.
RequestHead readHead(QByteArrayView text) {
    RequestHead head;
    const ShownPass& pass = shownServerPass();
    qsizetype at = 0;
    bool first = true;
    bool hostSeen = false;
    bool rangeSeen = false;
    bool lengthSeen = false;
    qint64 length = 0;
    while (at <= text.size()) {
        qsizetype end = text.indexOf("\r\n", at);
        if (end < 0) end = text.size();
        const QByteArrayView line = text.sliced(at, end - at);
        at = end + 2;
        if (line.contains('\0')) head.malformed = true;
        if (first) {
            first = false;
            const qsizetype a = line.indexOf(' ');
            const qsizetype b = a < 0 ? -1 : line.indexOf(' ', a + 1);
            if (a <= 0 || b <= a + 1 || b + 1 >= line.size() || line.indexOf(' ', b + 1) >= 0) {
                head.malformed = true;
                continue;
            }
            head.method = line.first(a);
            head.target = line.sliced(a + 1, b - a - 1);
            head.version = line.sliced(b + 1);
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        bool named = colon > 0;
        for (qsizetype i = 0; named && i < colon; ++i) named = tokenChar(line[i]);
        // Also a line folded onto the one before it: it starts with a blank.
        if (!named) {
            head.malformed = true;
            continue;
        }
        const QByteArray name = line.first(colon).toByteArray().toLower();
        const QByteArrayView value = trimmedSpace(line.sliced(colon + 1));
        if (name == pass.name.toLower()) {
            if (head.passed || !samePass(value, pass.value)) head.malformed = true;
            else head.passed = true;
        } else if (name == "host") {
            if (std::exchange(hostSeen, true)) head.malformed = true;
            head.host = value.toByteArray().toLower();
        } else if (name == "range") {
            if (std::exchange(rangeSeen, true)) head.malformed = true;
            head.range = value.toByteArray();
        } else if (name == "content-length") {
            if (!allDigits(value) || (lengthSeen && digitsValue(value) != length)) head.malformed = true;
            lengthSeen = true;
            length = allDigits(value) ? digitsValue(value) : 0;
            if (length > 0) head.body = true;
        } else if (name == "transfer-encoding") {
            head.body = true;
        } else if (name == "sec-fetch-site") {
            head.fetchSite = value.toByteArray().toLower();
        } else if (name == "sec-fetch-dest") {
            head.fetchDest = value.toByteArray().toLower();
        } else if (name == "connection") {
            head.connection += value.toByteArray().toLower() + ',';
        } else if (name == "service-worker") {
            head.serviceWorker = true;
        }
    }
    if (first) head.malformed = true;
    return head;
}

// The bytes a Range header asks of a file of `size` bytes: one range in digits alone,
// "bytes=first-last", "bytes=first-" or "bytes=-suffix". Anything else (several ranges, another
// unit, a malformed one) is ignored and the whole file goes out, as the standard has it.
RangeKind byteRange(QByteArrayView range, qint64 size, qint64* from, qint64* to) {
    if (range.size() < 6 || range.first(6).toByteArray().toLower() != "bytes=") return RangeKind::Whole;
    const QByteArrayView wanted = trimmedSpace(range.sliced(6));
    const qsizetype dash = wanted.indexOf('-');
    if (dash < 0) return RangeKind::Whole;
    const QByteArrayView first = wanted.first(dash);
    const QByteArrayView last = wanted.sliced(dash + 1);
    if (first.isEmpty()) {
        if (!allDigits(last)) return RangeKind::Whole;
        const qint64 suffix = digitsValue(last);
        if (suffix == 0 || size == 0) return RangeKind::Unsatisfiable;
        *from = suffix >= size ? 0 : size - suffix;
        *to = size - 1;
        return RangeKind::Part;
    }
    if (!allDigits(first) || (!last.isEmpty() && !allDigits(last))) return RangeKind::Whole;
    const qint64 a = digitsValue(first);
    const qint64 b = last.isEmpty() ? std::numeric_limits<qint64>::max() : digitsValue(last);
    if (b < a) return RangeKind::Whole;
    if (a >= size) return RangeKind::Unsatisfiable;
    *from = a;
    *to = qMin(b, size - 1);
    return RangeKind::Part;
}

}  // namespace kavrin
