#include "platform/web/loopbacklistener.h"

#include <QHash>
#include <QMetaObject>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kavrin {

namespace {

// Ports tried before the listener gives up: another user may hold the port the system offers on
// one of the two addresses, but not every port.
constexpr int kTries = 32;
// Connections taken from one socket before the thread looks at the other; where /proc tells
// their owners, the connections one reading of it serves.
constexpr int kBatch = 32;
// This user's connections taken and not yet handed to the main thread at most; the rest wait in
// the system's queue. Until the main thread has them they hold files it does not count, so few:
// the engine asks for a few connections at a time, and each one handed over is one turn's work.
constexpr qsizetype kMostTaken = 8;
// How soon connections are taken again after the system refused the program one (out of files).
constexpr int kRetryAcceptMs = 500;
constexpr int kListenState = 10;  // the kernel's TCP_LISTEN

bool noIpv6(int error) { return error == EADDRNOTAVAIL || error == EAFNOSUPPORT || error == EPROTONOSUPPORT; }

// A socket bound to the loopback address of `family` at `port` (0: one the system picks), else -1
// with errno set. No address reuse of any kind: while it is open, nobody binds the same address
// and port, nor the wildcard address at that port.
int boundSocket(int family, quint16 port) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int result;
    if (family == AF_INET6) {
        const int only = 1;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(port);
        address.sin6_addr = in6addr_loopback;
        result = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } else {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        result = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (result == 0) return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

quint16 boundPort(int fd) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

// Closed with a reset: a refused client gets nothing, and this end leaves nothing behind.
void refuse(int fd) {
    const linger now{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    ::close(fd);
}

sockaddr_storage loopbackAt(quint16 port) {
    sockaddr_storage address{};
    auto& in = reinterpret_cast<sockaddr_in&>(address);
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A connection to `to` (IPv4), made without waiting; -1 when none could be made.
int connectNow(const sockaddr_storage& to) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof(sockaddr_in)) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The two ends of a TCP connection, both of one family.
struct Ends {
    sockaddr_storage local{};
    sockaddr_storage peer{};
    int family = 0;
};

bool endsOf(int fd, Ends* ends) {
    socklen_t size = sizeof ends->local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&ends->local), &size) != 0) return false;
    size = sizeof ends->peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&ends->peer), &size) != 0) return false;
    ends->family = ends->local.ss_family;
    return ends->peer.ss_family == ends->family && (ends->family == AF_INET || ends->family == AF_INET6);
}

// An end's address as the kernel's diagnostics take it (network order), and its port.
void diagEnd(const sockaddr_storage& end, __be32 address[4], __be16* port) {
    if (end.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(end);
        std::memcpy(address, &in6.sin6_addr, 16);
        *port = in6.sin6_port;
    } else {
        const auto& in = reinterpret_cast<const sockaddr_in&>(end);
        std::memcpy(address, &in.sin_addr, 4);
        *port = in.sin_port;
    }
}

enum class Told { Owner, Gone, Unknown };

// Whether the address the kernel gave back is the one asked about: the same, or, for a client's
// IPv6 socket that speaks IPv4, the IPv4 address in IPv6 form.
bool sameAddress(const inet_diag_msg& found, const __be32 given[4], const __be32 asked[4], int family) {
    if (std::memcmp(given, asked, family == AF_INET6 ? 16 : 4) == 0) return true;
    return family == AF_INET && found.idiag_family == AF_INET6 && given[0] == 0 && given[1] == 0 &&
           given[2] == htonl(0xffff) && given[3] == asked[0];
}

// Asks the kernel about the socket whose local end is `from` and whose peer is `to`: its
// owner, when a process still holds it (an end its process has closed lingers without one).
Told askKernel(int family, const sockaddr_storage& from, const sockaddr_storage& to, uid_t* owner) {
    // One a thread: a question and its answer are never mixed with another thread's. Kept open for
    // the thread's life (the accepting thread's is the program's).
    struct Link {
        int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
        ~Link() {
            if (fd >= 0) ::close(fd);
        }
    };
    thread_local Link held;
    const int link = held.fd;
    if (link < 0) return Told::Unknown;
    thread_local __u32 sequence = 0;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.header.nlmsg_seq = ++sequence;
    inet_diag_req_v2& request = message.request;
    request.sdiag_family = __u8(family);
    request.sdiag_protocol = IPPROTO_TCP;
    request.idiag_states = ~0U;
    diagEnd(from, request.id.idiag_src, &request.id.idiag_sport);
    diagEnd(to, request.id.idiag_dst, &request.id.idiag_dport);
    request.id.idiag_cookie[0] = request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(link, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) !=
        ssize_t(sizeof message))
        return Told::Unknown;
    // The kernel answers while it takes the request: the answer is waiting already.
    alignas(nlmsghdr) char buffer[8192];
    for (;;) {
        const ssize_t got = ::recv(link, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return Told::Unknown;
        int left = int(got);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_seq != message.header.nlmsg_seq) continue;  // an earlier question's
            if (h->nlmsg_type == NLMSG_ERROR) {
                if (h->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr))) return Told::Unknown;
                return reinterpret_cast<nlmsgerr*>(NLMSG_DATA(h))->error == -ENOENT ? Told::Gone : Told::Unknown;
            }
            if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                return Told::Unknown;
            const auto* found = reinterpret_cast<const inet_diag_msg*>(NLMSG_DATA(h));
            // The very socket asked about: not a listening socket the kernel found instead, nor
            // an end no process holds.
            if (found->id.idiag_sport != request.id.idiag_sport || found->id.idiag_dport != request.id.idiag_dport ||
                !sameAddress(*found, found->id.idiag_src, request.id.idiag_src, family) ||
                !sameAddress(*found, found->id.idiag_dst, request.id.idiag_dst, family) ||
                found->idiag_state == kListenState || found->idiag_inode == 0)
                return Told::Gone;
            *owner = found->idiag_uid;
            return Told::Owner;
        }
    }
}

std::atomic<long> procReads{0};

// Whether the kernel's diagnostics name the owner of a connection here: asked about a
// connection of this process's own making, to a listening socket of its own, which no other
// user can end or stand in for (a connection another user ends before its owner is asked reads
// "gone", and would say nothing of the diagnostics). Settled once the kernel has answered; while
// it cannot be told (the probe's socket not connected yet, the answer lost), asked again next
// time, and until then every batch is looked up in /proc.
bool kernelAnswers() {
    static std::atomic<int> answers{-1};
    if (answers.load() >= 0) return answers.load() == 1;
    // A system without the diagnostics (or one that forbids them) says so at once, for good.
    const int link = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (link < 0 && (errno == EAFNOSUPPORT || errno == EPROTONOSUPPORT || errno == EACCES || errno == EPERM)) {
        answers.store(0);
        return false;
    }
    if (link >= 0) ::close(link);
    Told told = Told::Unknown;
    uid_t owner = 0;
    const int listening = boundSocket(AF_INET, 0);
    const quint16 port = listening < 0 ? 0 : boundPort(listening);
    int client = -1;
    if (port != 0 && ::listen(listening, 1) == 0) {
        Ends ends;
        client = connectNow(ends.peer = loopbackAt(port));
        pollfd made{client, POLLOUT, 0};
        // Loopback connects at once; a socket of another's in its queue could hold it back.
        if (client >= 0 && ::poll(&made, 1, 1000) == 1 && !(made.revents & (POLLERR | POLLHUP))) {
            socklen_t size = sizeof ends.local;
            if (::getsockname(client, reinterpret_cast<sockaddr*>(&ends.local), &size) == 0)
                told = askKernel(AF_INET, ends.local, ends.peer, &owner);
        }
    }
    if (client >= 0) refuse(client);
    if (listening >= 0) ::close(listening);
    if (told != Told::Unknown) answers.store(told == Told::Owner && owner == ::geteuid() ? 1 : 0);
    return answers.load() == 1;
}

// An address as /proc/net/tcp and tcp6 print it: each 32-bit word in the machine's order.
QByteArray procAddress(const void* address, int words) {
    QByteArray text;
    for (int i = 0; i < words; ++i) {
        quint32 word = 0;
        std::memcpy(&word, static_cast<const char*>(address) + 4 * i, 4);
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08X", word);
        text += hex;
    }
    return text;
}

// The end as /proc/net/tcp (`mapped`: tcp6, an IPv4 end in IPv6 form) prints it, and its port.
QByteArray procEnd(const sockaddr_storage& end, bool mapped, unsigned* port) {
    if (end.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(end);
        *port = ntohs(in6.sin6_port);
        return procAddress(&in6.sin6_addr, 4);
    }
    const auto& in = reinterpret_cast<const sockaddr_in&>(end);
    *port = ntohs(in.sin_port);
    if (!mapped) return procAddress(&in.sin_addr, 1);
    in6_addr address{};
    address.s6_addr[10] = address.s6_addr[11] = 0xff;
    std::memcpy(&address.s6_addr[12], &in.sin_addr, 4);
    return procAddress(&address, 4);
}

// The owners of the connections to one port as /proc/net/tcp and tcp6 listed them when read:
// one reading serves a whole batch of connections (each table can hold tens of thousands of
// lines, another user's closed connections among them).
class ProcOwners {
public:
    explicit ProcOwners(unsigned port) : port_(port) {
        read("/proc/net/tcp", false);
        read("/proc/net/tcp6", true);
    }

    // The owner of the client's end of the connection whose ends are `ends`.
    std::optional<uid_t> owner(const Ends& ends) const {
        unsigned fromPort = 0;
        unsigned toPort = 0;
        for (const bool six : {false, true}) {
            if (ends.family == AF_INET6 && !six) continue;
            // A client's IPv6 socket may speak IPv4: it is listed with the IPv6 ones.
            const bool mapped = six && ends.family == AF_INET;
            const QByteArray from = procEnd(ends.peer, mapped, &fromPort);
            const QByteArray to = procEnd(ends.local, mapped, &toPort);
            const QByteArray key = from + ':' + QByteArray::number(fromPort) + ' ' + to + ':' + QByteArray::number(toPort);
            const auto& owners = six ? six_ : four_;
            const auto found = owners.constFind(key);
            if (found != owners.cend()) return *found;
        }
        return std::nullopt;
    }

private:
    void read(const char* file, bool six) {
        ++procReads;
        FILE* table = std::fopen(file, "re");
        if (!table) return;
        auto& owners = six ? six_ : four_;
        char* line = nullptr;
        size_t size = 0;
        while (::getline(&line, &size, table) > 0) {
            char local[33];
            char remote[33];
            unsigned localPort = 0;
            unsigned remotePort = 0;
            unsigned state = 0;
            unsigned long uid = 0;
            unsigned long inode = 0;
            if (std::sscanf(line, " %*u: %32[0-9A-Fa-f]:%x %32[0-9A-Fa-f]:%x %x %*x:%*x %*x:%*x %*x %lu %*d %lu", local,
                            &localPort, remote, &remotePort, &state, &uid, &inode) != 7)
                continue;
            // Only clients of this port, held by a process (an end its process has closed
            // lingers without one).
            if (remotePort != port_ || state == kListenState || inode == 0) continue;
            const QByteArray key = QByteArray(local).toUpper() + ':' + QByteArray::number(localPort) + ' ' +
                                   QByteArray(remote).toUpper() + ':' + QByteArray::number(remotePort);
            owners.insert(key, uid_t(uid));
        }
        std::free(line);
        std::fclose(table);
    }

    unsigned port_;
    QHash<QByteArray, uid_t> four_;
    QHash<QByteArray, uid_t> six_;
};

unsigned localPort(const Ends& ends) {
    unsigned port = 0;
    (void)procEnd(ends.local, false, &port);
    return port;
}

}  // namespace

std::optional<uid_t> loopbackPeerUserFromProc(int fd) {
    Ends ends;
    if (!endsOf(fd, &ends)) return std::nullopt;
    return ProcOwners(localPort(ends)).owner(ends);
}

std::optional<uid_t> loopbackPeerUser(int fd) {
    Ends ends;
    if (!endsOf(fd, &ends)) return std::nullopt;
    if (kernelAnswers()) {
        uid_t owner = 0;
        switch (askKernel(ends.family, ends.peer, ends.local, &owner)) {
        case Told::Owner: return owner;
        case Told::Gone: return std::nullopt;
        case Told::Unknown: break;
        }
    }
    return ProcOwners(localPort(ends)).owner(ends);
}

LoopbackTestHooks& loopbackTestHooks() {
    static LoopbackTestHooks hooks;
    return hooks;
}

long loopbackProcReads() { return procReads.load(); }

LoopbackListener::LoopbackListener(std::function<void(int)> take, QObject* parent)
    : QObject(parent), take_(std::move(take)) {
    listen();
}

quint16 LoopbackListener::listen() {
    if (port_ != 0) return port_;
    if (loopbackTestHooks().noPort && loopbackTestHooks().noPort()) return 0;
    if (stop_[0] < 0 && ::pipe2(stop_, O_CLOEXEC | O_NONBLOCK) != 0) return 0;
    if (wake_[0] < 0 && ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return 0;
    for (int attempt = 0; attempt < kTries && port_ == 0; ++attempt) listenOnBoth(attempt % 2 == 1);
    if (port_ != 0) thread_ = std::thread([this] { acceptLoop(); });
    return port_;
}

void LoopbackListener::stop() {
    if (!thread_.joinable()) return;
    const char end = 0;
    while (::write(stop_[1], &end, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
}

LoopbackListener::~LoopbackListener() {
    stop();
    for (int fd : stop_)
        if (fd >= 0) ::close(fd);
    for (int fd : wake_)
        if (fd >= 0) ::close(fd);
    for (int fd : listening_)
        if (fd >= 0) ::close(fd);
    // Taken but not handed over: nobody else will close them.
    for (int fd : taken_) ::close(fd);
}

// Binds one address at a port the system picks and the other at the same port; where the machine
// has no IPv6 loopback address, the IPv4 one alone.
bool LoopbackListener::listenOnBoth(bool ipv6First) {
    const int firstFamily = ipv6First ? AF_INET6 : AF_INET;
    const int first = boundSocket(firstFamily, 0);
    if (first < 0) {
        if (ipv6First && noIpv6(errno)) return listenOnBoth(false);
        return false;
    }
    const quint16 port = boundPort(first);
    const int second = port == 0 ? -1 : boundSocket(ipv6First ? AF_INET : AF_INET6, port);
    const bool ipv4Alone = second < 0 && !ipv6First && port != 0 && noIpv6(errno);
    if (second < 0 && !ipv4Alone) {
        ::close(first);
        return false;
    }
    const int ipv4 = ipv6First ? second : first;
    const int ipv6 = ipv6First ? first : second;
    if (::listen(ipv4, SOMAXCONN) != 0 || (ipv6 >= 0 && ::listen(ipv6, SOMAXCONN) != 0)) {
        ::close(ipv4);
        if (ipv6 >= 0) ::close(ipv6);
        return false;
    }
    listening_[0] = ipv4;
    listening_[1] = ipv6;
    port_ = port;
    return true;
}

void LoopbackListener::acceptLoop() {
    pollfd watched[4] = {{stop_[0], POLLIN, 0}, {wake_[0], POLLIN, 0}, {listening_[0], POLLIN, 0}, {listening_[1], POLLIN, 0}};
    const nfds_t count = listening_[1] >= 0 ? 4 : 3;
    int waitMs = -1;
    bool waiting = false;  // for the main thread, or for free descriptors
    for (;;) {
        if (::poll(watched, count, waitMs) < 0 && errno != EINTR) return;
        if (watched[0].revents != 0) return;
        char drained[64];
        while (::read(wake_[0], drained, sizeof drained) > 0) {
        }
        // After a wait, every socket is tried: its readiness was not watched meanwhile.
        bool ready[4] = {false, false, watched[2].revents != 0 || waiting, count > 3 && (watched[3].revents != 0 || waiting)};
        waitMs = -1;
        waiting = false;
        // Where the kernel cannot tell the owners, they are looked up once the batch is taken:
        // one reading of /proc serves the whole batch.
        const bool kernel = kernelAnswers();
        std::vector<int> batch;
        // One from each socket in turn: a flood at one address leaves the other its share (the
        // engine looks for the server at ::1 first).
        for (int i = 0; i < kBatch && !waiting && (ready[2] || ready[3]); ++i) {
            for (nfds_t w = 2; w < count && !waiting; ++w) {
                if (!ready[w]) continue;
                {
                    // The main thread has not taken the last ones yet, or wants no more now:
                    // the rest wait in the system's queue, not in this process's files.
                    std::lock_guard<std::mutex> lock(mutex_);
                    if (held_.load() || qsizetype(taken_.size()) >= kMostTaken) {
                        waiting = true;
                        break;
                    }
                }
                const int fd = ::accept4(watched[w].fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) {
                    if (errno == EINTR || errno == ECONNABORTED) continue;
                    ready[w] = false;
                    // Out of descriptors (the process at its limit): the connections wait in the
                    // system's queue until some have been freed.
                    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                        waiting = true;
                        waitMs = kRetryAcceptMs;
                    }
                    continue;
                }
                batch.push_back(fd);
                if (kernel) takeOwn(std::exchange(batch, {}), true);
            }
        }
        takeOwn(batch, kernel);
        // Waiting, the listening sockets are not watched: they would wake the loop at once, for
        // nothing. The main thread wakes it once it has taken what was handed over.
        for (nfds_t w = 2; w < count; ++w) watched[w].events = waiting ? 0 : POLLIN;
    }
}

void LoopbackListener::wake() {
    const char byte = 0;
    if (wake_[1] >= 0) (void)!::write(wake_[1], &byte, 1);
}

void LoopbackListener::hold(bool held) {
    if (held_.exchange(held) && !held) wake();
}

void LoopbackListener::takeOwn(const std::vector<int>& batch, bool kernel) {
    if (batch.empty()) return;
    std::optional<ProcOwners> proc;
    for (const int fd : batch) {
        Ends ends;
        std::optional<uid_t> owner;
        if (endsOf(fd, &ends)) {
            if (loopbackTestHooks().beforeAsking) loopbackTestHooks().beforeAsking(fd);
            uid_t told = 0;
            switch (kernel ? askKernel(ends.family, ends.peer, ends.local, &told) : Told::Unknown) {
            case Told::Owner: owner = told; break;
            case Told::Gone: break;  // this connection alone: the next is asked again
            case Told::Unknown:
                if (!proc) proc.emplace(localPort(ends));
                owner = proc->owner(ends);
                break;
            }
        }
        if (!owner || *owner != ::geteuid()) {
            refuse(fd);
            continue;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        taken_.push_back(fd);
        if (!std::exchange(handing_, true))
            QMetaObject::invokeMethod(this, &LoopbackListener::handOver, Qt::QueuedConnection);
    }
}

void LoopbackListener::handOver() {
    std::deque<int> now;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        handing_ = false;
        now.swap(taken_);
    }
    wake();
    for (int fd : now) take_(fd);
}

}  // namespace kavrin
