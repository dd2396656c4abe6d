#include "platform/web/shownserver.h"
#include "platform/files/filenames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

#include <cstring>
#include <deque>
#include <limits>

#include <fcntl.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/openfilelimit.h"
#include "platform/web/loopbacklistener.h"
#include "platform/web/pagesite.h"
#include "platform/web/shownrequest.h"

namespace kavrin {

namespace {

const QString kSuffix = QStringLiteral(".localhost");
// A request's head is short; one that is not is no browser's. It is also all a connection's
// input the program holds: the rest waits in the system's buffers, and a client that sends more
// waits too.
constexpr qsizetype kLongestHead = 16 * 1024;
// What waits in a connection's buffer at most: a film in a frame never sits in memory whole. A
// long page goes out as fast as the engine takes it only when each turn of this thread, which
// also answers the engine's every request of the page, hands it megabytes: in pieces of 64 KB
// behind 256 KB, a 10 MB page took the engine 2.1 times as long to show as from its file, in
// these 1.6 times.
constexpr qint64 kQueued = 4 * 1024 * 1024;
constexpr qint64 kPiece = 1024 * 1024;
// The engine sends a request's head as soon as it has connected: a connection that has not sent
// a whole head in this time is no engine's, and ends.
constexpr int kHeadMs = 5 * 1000;
// The engine writes a request's head at once, and it comes in one piece or two: a head in more
// pieces than this is no engine's, and ends. Each piece costs the main thread a turn, and 64
// connections sending their heads a byte at a time took 87% of it.
constexpr int kHeadPieces = 16;
// How long a connection waits for its next request. The engine keeps a few connections to each
// host and asks each for the next file as soon as the last has come: a page of a thousand
// pictures then costs it no new connection for each (2,000 pictures showed in Browse about a
// tenth sooner). An idle connection holds no file, but two descriptors of this process (the
// engine's network stack runs in it too), and a page's shown files each have a host of their
// own: beyond the few a site's pages reuse, the connection that has waited longest ends, once
// its last answer is out.
constexpr int kIdleMs = 30 * 1000;
constexpr qsizetype kMostIdle = 16;
// A connection that ends stops sending once its last answer has gone out, and its input is read
// and dropped until the client closes, or this time has passed with the client taking nothing
// more: closed with input unread, the system would reset the connection and the client could
// lose the end of the answer.
constexpr int kLingerMs = 3 * 1000;
// The connections open at once, whatever their state: each holds a descriptor of this process.
constexpr qsizetype kMostConnections = 64;
// The files a connection is not taken from while more are spare: the engine, in this process,
// needs them for its own work (a page's loads, its helpers' channels) and aborts the whole
// program when it finds none. With fewer spare, the connections open at once are at most a
// quarter of what they and the spare files come to, and one at the least: fewer loads at once
// rather than every load refused. Reckoned afresh for each connection, from the limit then in
// force (anyone may lower it while the program runs), less the files of connections not yet
// open (kTakenFiles).
constexpr long kEngineReserve = 128;
// The files connections not yet open hold at most: those the listener has taken and not handed
// over (8), and those held back here for want of room (as many).
constexpr long kTakenFiles = 16;
// How soon a connection held back for want of room is tried again when no other has ended.
constexpr int kHeldBackMs = 50;
// A connection is not ended for want of its place before it has had this long to send its
// head: on a busy machine the engine may write it some while after connecting, and clients
// sending nothing or a byte at a time otherwise ended each engine's connection they found (it
// is also what one such connection costs the main thread at most: some 150 µs, 64 of them in
// this time, some 6%).
constexpr int kProvingMs = 100;

class Exchange;

// Takes connections of this user's programs alone (loopbacklistener.h), and keeps them few: a
// new one that would pass the most connections, or leave the engine too few files, first ends
// those that cost least (leastNeeded), and is refused when none can end.
class ShownServer : public QObject {
public:
    explicit ShownServer(ShownDecider decide);
    const ShownDecider& decide() const { return decide_; }
    quint16 port() const { return listener_.port(); }
    // Tries again to hold a port when none is held; the port held, else 0.
    quint16 listen() { return listener_.listen(); }
    void stopListening() { listener_.stop(); }
    qsizetype connections() const { return open_; }
    qsizetype keptEnded() const { return keptEnded_; }
    // The connection waits for a request from now on (`idle`: it has had an answer).
    void waiting(Exchange* exchange, bool idle);
    // The connection no longer waits (it is being answered, or ends).
    void notWaiting(Exchange* exchange) { waiting_.removeOne(exchange); }
    // The connection no longer counts among those open.
    void gone(Exchange* exchange) {
        waiting_.removeOne(exchange);
        --open_;
        if (!heldBack_.empty()) QMetaObject::invokeMethod(this, &ShownServer::admitHeldBack, Qt::QueuedConnection);
    }

private:
    void admit(int fd);
    // Connects the engine's connection `fd` to an exchange.
    void open(int fd);
    // Whether one more connection may be open, once those that cost least have been ended.
    bool makeRoom();
    void admitHeldBack();
    Exchange* leastNeeded() const;

    const ShownDecider decide_;
    QList<Exchange*> waiting_;  // the one that has waited longest first
    qsizetype open_ = 0;
    qsizetype keptEnded_ = 0;
    // Connections taken that found no room, oldest first: the listener takes no more meanwhile.
    std::deque<int> heldBack_;
    QTimer heldBackTimer_;
    LoopbackListener listener_{[this](int fd) { admit(fd); }};
};

// The requests of one connection, answered one after another.
class Exchange : public QObject {
public:
    Exchange(QTcpSocket* socket, ShownServer* server) : QObject(socket), socket_(socket), server_(server) {
        // What the connection sends beyond a head stays in the system's buffers, not here.
        socket->setReadBufferSize(kLongestHead);
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &Exchange::timedOut);
        connect(socket, &QTcpSocket::readyRead, this, &Exchange::readable);
        connect(socket, &QTcpSocket::bytesWritten, this, &Exchange::written);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        server_->waiting(this, false);
        timer_.start(kHeadMs);
        born_.start();
    }
    ~Exchange() override {
        if (fd_ >= 0) ::close(fd_);
        leave();
    }

    // Reads what the connection has sent and this thread has not read yet, if anything.
    bool readWaiting() {
        int waiting = 0;
        if (::ioctl(int(socket_->socketDescriptor()), FIONREAD, &waiting) != 0 || waiting <= 0) return false;
        // No wait: what has come is taken, and readable() runs on it.
        return socket_->waitForReadyRead(0);
    }
    bool idle() const { return idle_; }
    // Has sent no whole head since it connected: nothing says it is the engine's.
    bool unproven() const { return !idle_ && state_ == State::Waiting; }
    // Has had its time to send its head.
    bool tried() const { return born_.hasExpired(kProvingMs); }
    // The engine's, kept for its next request, with nothing of its last answer left to send and
    // nothing of a next request come: ending it cuts nothing.
    bool spent() const {
        if (!idle_ || state_ != State::Waiting || !head_.isEmpty() || socket_->bytesAvailable() > 0 ||
            socket_->bytesToWrite() > 0)
            return false;
        const int fd = int(socket_->socketDescriptor());
        int unsent = 0;
        int waiting = 0;
        return ::ioctl(fd, SIOCOUTQ, &unsent) == 0 && unsent == 0 && ::ioctl(fd, FIONREAD, &waiting) == 0 &&
               waiting == 0;
    }

    // Ends the connection now, with nothing more said.
    void drop() {
        leave();
        socket_->abort();
        socket_->deleteLater();
    }

    // Ends the connection once what it has been sent has gone out.
    void close() { endAfterAnswer(); }

private:
    enum class State { Waiting, Answering, Closing };

    void leave() {
        if (std::exchange(left_, true)) return;
        server_->gone(this);
    }

    // No whole head in time, no next request in time, or a client that has stopped taking the
    // end of an answer.
    void timedOut() {
        // The end of its last answer may still be on its way.
        if (state_ == State::Waiting && idle_) return endAfterAnswer();
        if (state_ == State::Closing) {
            int queued = 0;
            if (::ioctl(int(socket_->socketDescriptor()), SIOCOUTQ, &queued) != 0) queued = 0;
            const qint64 unsent = socket_->bytesToWrite() + queued;
            if (unsent > 0 && unsent < unsent_) {
                unsent_ = unsent;
                return timer_.start(kLingerMs);
            }
        }
        drop();
    }

    void readable() {
        if (state_ == State::Closing) {
            // Read and dropped: closed with input unread, the system would reset the connection.
            socket_->skip(socket_->bytesAvailable());
            return;
        }
        // The engine asks for the next file once this answer is out; until then what it sends
        // stays in the system's buffers.
        if (state_ != State::Waiting) return;
        if (head_.isEmpty() && idle_ && socket_->bytesAvailable() > 0) timer_.start(kHeadMs);
        const QByteArray piece = socket_->read(qMax<qsizetype>(0, kLongestHead + 4 - head_.size()));
        if (!piece.isEmpty()) ++pieces_;
        head_ += piece;
        const qsizetype end = headEnd(head_, &scanned_);
        if (end < 0 || (end == 0 && (head_.size() > kLongestHead || pieces_ > kHeadPieces))) return refuse();
        if (end == 0) return;
        const QByteArray text = head_.left(end - 4);
        head_.remove(0, end);
        scanned_ = 0;
        pieces_ = 0;
        answer(readHead(text));
    }

    // A head that cannot be read: an engine's (it carries the pass) hears why, anyone else
    // hears nothing.
    void refuse() {
        const bool passed = carriesPass(QByteArrayView(head_).first(qMin(head_.size(), kLongestHead)));
        head_.clear();
        if (!passed) return withoutPass();
        finish("400 Bad Request", QByteArray(), true);
    }

    // A request without the pass gets nothing. On a connection that has had answers (the
    // engine's, with another request piped behind them), those still go out whole first.
    void withoutPass() {
        if (idle_) endAfterAnswer();
        else drop();
    }

    void answer(const RequestHead& head) {
        if (!head.passed) return withoutPass();
        server_->notWaiting(this);
        state_ = State::Answering;
        timer_.stop();
        if (head.malformed || head.body || (head.version != "HTTP/1.1" && head.version != "HTTP/1.0") ||
            !head.target.startsWith('/'))
            return finish("400 Bad Request", QByteArray(), true);
        if (head.version != "HTTP/1.1" || head.connection.contains("close")) last_ = true;
        if (head.method != "GET" && head.method != "HEAD") return finish("405 Method Not Allowed", QByteArray(), true);
        headOnly_ = head.method == "HEAD";
        // Its scripts would answer for the site's pages: no page has one.
        if (head.serviceWorker) return finish("404 Not Found");
        // Only a name of this server's own form: a page of the web whose name resolves here
        // does not send it.
        const QByteArray ending = kSuffix.toLatin1() + ':' + QByteArray::number(socket_->localPort());
        if (!head.host.endsWith(ending)) return finish("404 Not Found");
        const QString label = QString::fromLatin1(head.host.left(head.host.size() - ending.size()));
        const QUrl url(QString::fromLatin1(head.target));
        const QString path = urlPath(url);
        if (label.isEmpty() || label.contains(u'.') || !path.startsWith(u'/') || path.contains(QChar(0)))
            return finish("404 Not Found");
        // The engine tells every name of this server (each a host of loopback's own name, which
        // it trusts as a secure one) who asks: the page's own origin, the user, or another.
        const bool foreign = !head.fetchSite.isEmpty() && head.fetchSite != "same-origin" && head.fetchSite != "none" &&
                             head.fetchDest != "document";
        const ShownAnswer answer = server_->decide()(label, path, foreign);
        if (answer.redirect.isValid())
            return finish("302 Found", "Location: " + answer.redirect.toEncoded() + "\r\n");
        if (answer.file.isEmpty()) return notFound(head);
        fd_ = openSiteFile(answer.file);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0) return notFound(head);
        qint64 from = 0;
        qint64 to = st.st_size - 1;
        QByteArray status = "200 OK";
        QByteArray extra = "Content-Type: " + answer.type + "\r\nAccept-Ranges: bytes\r\n";
        // What a page shows from outside its site is never taken for another kind of file.
        if (!answer.own) extra += "X-Content-Type-Options: nosniff\r\n";
        if (!answer.sharedWith.isEmpty()) extra += "Access-Control-Allow-Origin: " + answer.sharedWith + "\r\n";
        // Said with the answer: a kept connection the server ended may be the one the engine has
        // just taken for its next request, and this engine then refuses the file it retries.
        if (answer.alone) last_ = true;
        switch (byteRange(head.range, st.st_size, &from, &to)) {
        case RangeKind::Whole: break;
        case RangeKind::Unsatisfiable:
            return finish("416 Range Not Satisfiable", "Content-Range: bytes */" + QByteArray::number(st.st_size) + "\r\n");
        case RangeKind::Part:
            status = "206 Partial Content";
            extra += "Content-Range: bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/' +
                     QByteArray::number(st.st_size) + "\r\n";
            break;
        }
        at_ = from;
        end_ = to + 1;
        send(status, extra + "Content-Length: " + QByteArray::number(end_ - at_) + "\r\n");
        if (headOnly_) end_ = at_;
        sendMore();
    }

    // Ready for the connection's next request, which may have come already.
    void answered() {
        state_ = State::Waiting;
        idle_ = true;
        timer_.start(head_.isEmpty() ? kIdleMs : kHeadMs);
        server_->waiting(this, true);
        if (!head_.isEmpty() || socket_->bytesAvailable() > 0) QTimer::singleShot(0, this, &Exchange::readable);
    }

    void send(const QByteArray& status, const QByteArray& headers) {
        // No page tells another the name it came from (a site's name is what keeps a page out
        // of it), and no two labels share their pages' scripts (document.domain): each is an
        // origin on its own.
        socket_->write("HTTP/1.1 " + status + "\r\n" + headers +
                       "Cache-Control: no-store\r\nReferrer-Policy: no-referrer\r\nOrigin-Agent-Cluster: ?1\r\n" +
                       (last_ ? "Connection: close\r\n" : "") + "\r\n");
    }

    // A page or a frame that is not there (or that its site may not show: the two read alike)
    // says so itself: with nothing said, the engine shows a page of its own that names the
    // address, label and all.
    void notFound(const RequestHead& head) {
        if (head.fetchDest != "document" && head.fetchDest != "iframe" && head.fetchDest != "frame")
            return finish("404 Not Found");
        finish("404 Not Found", "Content-Type: text/html;charset=utf-8\r\n", false,
               "<!doctype html><title>Not found</title><p style=\"font: 14px sans-serif; margin: 2em\">This file "
               "is not there, or lies where this page cannot show it.</p>");
    }

    // An answer with no body but `body`; `last` ends the connection after it.
    void finish(const QByteArray& status, const QByteArray& headers = QByteArray(), bool last = false,
                const QByteArray& body = QByteArray()) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        last_ = last_ || last;
        send(status, headers + "Content-Length: " + QByteArray::number(body.size()) + "\r\n");
        if (!headOnly_) socket_->write(body);
        if (last_) endAfterAnswer();
        else answered();
    }

    // The answer is all handed to the connection: it goes out whole, then the connection ends.
    void endAfterAnswer() {
        state_ = State::Closing;
        server_->notWaiting(this);
        head_.clear();
        scanned_ = 0;
        socket_->skip(socket_->bytesAvailable());
        timer_.start(kLingerMs);
        stopSendingOnceOut();
    }

    void stopSendingOnceOut() {
        if (shut_ || socket_->bytesToWrite() > 0) return;
        shut_ = true;
        ::shutdown(int(socket_->socketDescriptor()), SHUT_WR);
        timer_.start(kLingerMs);
    }

    void written() {
        if (state_ == State::Closing) stopSendingOnceOut();
        else sendMore();
    }

    void sendMore() {
        if (fd_ < 0) return;
        QByteArray piece;
        while (at_ < end_ && socket_->bytesToWrite() < kQueued) {
            piece.resize(qsizetype(qMin(kPiece, end_ - at_)));
            const ssize_t got = ::pread(fd_, piece.data(), size_t(piece.size()), off_t(at_));
            if (got <= 0) {
                // Cut short while it was sent: the connection ends before the length it promised.
                return drop();
            }
            socket_->write(piece.constData(), got);
            at_ += got;
        }
        if (at_ >= end_) {
            ::close(fd_);
            fd_ = -1;
            if (last_) endAfterAnswer();
            else answered();
        }
    }

    QTcpSocket* socket_;
    ShownServer* server_;
    QTimer timer_;  // the head's time, the wait for the next request, or the linger at the end
    QElapsedTimer born_;
    QByteArray head_;
    qsizetype scanned_ = 0;  // what of head_ is known to hold no whole head
    int pieces_ = 0;         // the pieces the head not yet whole came in
    State state_ = State::Waiting;
    bool idle_ = false;      // it has had an answer
    bool last_ = false;      // the connection ends after this answer
    bool shut_ = false;      // nothing more is sent
    bool left_ = false;      // counted out of the server's connections
    bool headOnly_ = false;
    qint64 unsent_ = std::numeric_limits<qint64>::max();  // what was yet to be sent at the last look
    int fd_ = -1;
    qint64 at_ = 0;
    qint64 end_ = 0;
};

ShownServer::ShownServer(ShownDecider decide) : decide_(std::move(decide)) {
    // Counting the files open keeps a descriptor of its own, opened now: a connection that comes
    // when the process has none to spare is then told from one that comes when it cannot count.
    (void)spareOpenFiles();
    heldBackTimer_.setSingleShot(true);
    connect(&heldBackTimer_, &QTimer::timeout, this, &ShownServer::admitHeldBack);
}

void ShownServer::waiting(Exchange* exchange, bool idle) {
    waiting_.removeOne(exchange);
    waiting_.append(exchange);
    if (!idle) return;
    qsizetype idleCount = 0;
    Exchange* longest = nullptr;
    for (Exchange* e : std::as_const(waiting_)) {
        if (!e->idle()) continue;
        if (!longest) longest = e;
        ++idleCount;
    }
    if (idleCount <= kMostIdle) return;
    longest->close();
    ++keptEnded_;
}

// The connection whose end costs least: the one that has waited longest without sending a
// whole head, once it has had its time to send one (kProvingMs), else one the engine keeps for
// its next request with nothing left to send; none while every other is being answered, still
// has its answer on its way, or is a new one yet to send its head. Not a silent one first: the
// engine's newest connection is silent until its head has come, and connections sending their
// heads a byte at a time then ended it each time.
Exchange* ShownServer::leastNeeded() const {
    bool young = false;
    for (Exchange* e : std::as_const(waiting_)) {
        if (!e->unproven()) continue;
        if (e->tried()) return e;
        young = true;
    }
    // One of them will have had its time soon: the engine's kept connections are ended last
    // (the engine may be taking one that moment, and a picture it retries elsewhere fails).
    if (young) return nullptr;
    for (Exchange* e : std::as_const(waiting_))
        if (e->spent()) return e;
    return nullptr;
}

bool ShownServer::makeRoom() {
    qsizetype most = kMostConnections;
    const long spare = spareOpenFiles();
    if (spare >= 0) {
        // The files the server's connections could have, its own counted already.
        const long files = long(open_) + long(heldBack_.size()) + spare;
        most = qsizetype(qBound(1L, qMax(files - kEngineReserve, (files - kTakenFiles) / 4), long(kMostConnections)));
    }
    while (open_ + 1 > most) {
        Exchange* least = leastNeeded();
        if (!least) return false;
        // What it has sent is read first: on a busy thread the engine's connection can be the
        // oldest one unread with its head already come. Each read is a piece of its head, so
        // this ends (kHeadPieces).
        if (!least->readWaiting()) least->drop();
    }
    return true;
}

void ShownServer::admit(int fd) {
    // No room: the connection waits, as those behind it do in the system's queue, until one
    // ends; refused, the engine's load would fail.
    if (!heldBack_.empty() || !makeRoom()) {
        heldBack_.push_back(fd);
        listener_.hold(true);
        if (!heldBackTimer_.isActive()) heldBackTimer_.start(kHeldBackMs);
        return;
    }
    open(fd);
}

void ShownServer::admitHeldBack() {
    while (!heldBack_.empty() && makeRoom()) {
        const int fd = heldBack_.front();
        heldBack_.pop_front();
        open(fd);
    }
    if (heldBack_.empty()) {
        heldBackTimer_.stop();
        listener_.hold(false);
    } else if (!heldBackTimer_.isActive()) {
        heldBackTimer_.start(kHeldBackMs);
    }
}

void ShownServer::open(int fd) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(fd)) {
        delete socket;
        ::close(fd);
        return;
    }
    ++open_;
    // An answer's head and a small file go out at once: held back for the head's
    // acknowledgement (Nagle's rule), each picture of a page would wait for the engine's.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    new Exchange(socket, this);
}

ShownServer*& running() {
    static ShownServer* server = nullptr;
    return server;
}

ShownServer* server(const ShownDecider& decide) {
    if (!running()) {
        running() = new ShownServer(decide);
        // Its accepting thread ends before the application does: it hands nothing to an event
        // loop that has gone.
        qAddPostRoutine([] {
            if (running()) running()->stopListening();
        });
    }
    return running();
}

quint16& port() {
    static quint16 value = 0;
    return value;
}

}  // namespace

QUrl shownFileUrl(const QString& label, const QString& path, const ShownDecider& decide) {
    ShownServer* s = server(decide);
    port() = s->listen();
    // No address with port 0: the engine would say it is invalid, naming the label.
    if (port() == 0) return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(label + kSuffix);
    url.setPort(s->port());
    setUrlPath(url, path);
    return url;
}

QString shownLabel(const QUrl& url) {
    if (port() == 0 || url.scheme() != QLatin1String("http") || url.port() != port()) return QString();
    const QString host = url.host();
    if (!host.endsWith(kSuffix)) return QString();
    const QString label = host.left(host.size() - kSuffix.size());
    return label.contains(u'.') ? QString() : label;
}

QString shownServerTrouble() {
    if (!running() || running()->port() != 0) return QString();
    return QStringLiteral("The page cannot be shown now: no port on the loopback address (127.0.0.1 and ::1) "
                          "was free for the program to show it from. Another program may be holding them all. "
                          "The program tries again each time a page is shown.");
}

qsizetype shownServerConnections() { return running() ? running()->connections() : 0; }

qsizetype shownServerKeptEnded() { return running() ? running()->keptEnded() : 0; }

const ShownPass& shownServerPass() {
    static const ShownPass pass = [] {
        quint32 words[8];
        QRandomGenerator::system()->fillRange(words);
        return ShownPass{QByteArrayLiteral("Kavrin-Pass"),
                         QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex()};
    }();
    return pass;
}

}  // namespace kavrin
