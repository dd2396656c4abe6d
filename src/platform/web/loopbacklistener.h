#pragma once
// Listening on the loopback address for this user's programs alone. Any local user may connect
// to any loopback address and port, and bind any that is free, 127.0.0.1 and ::1 alike: a client
// that names the port by a host name (as the web engine's "<label>.localhost") may be sent to
// either, so the listener holds the port on both, and nobody else can listen where a client of
// this program connects. A connection whose other end another user's process holds is closed
// before anything of it is read: the kernel knows who owns each end of a loopback connection.
//
// Whether the kernel's socket diagnostics can be asked is learnt from a connection the listener
// makes to itself, which nobody else can end or stand in for; a connection that another user ends
// before its owner is asked is refused, and changes nothing for the next. Where the diagnostics
// cannot be asked, /proc/net/tcp and tcp6 are read once for each batch of connections taken.
//
// The accepting and the refusing run on a thread of their own: another user can open tens of
// thousands of connections a second, and each costs some 20 µs to take and refuse (most of it the
// system's own work); on the program's main thread such a flood took up to four fifths of its
// time. Only the connections of this user's reach the main thread, a few at a time.
#include <QObject>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace kavrin {

class LoopbackListener : public QObject {
public:
    // Listens at once; `take` is handed each connection of this user's, a non-blocking
    // descriptor it then owns, on the thread the listener lives in.
    explicit LoopbackListener(std::function<void(int)> take, QObject* parent = nullptr);
    ~LoopbackListener() override;

    // Tries again to hold a port when it holds none (another user may have held every one a
    // moment ago); the port held, else 0.
    quint16 listen();
    // The port held on both addresses; 0 when the listener could hold none.
    quint16 port() const { return port_; }
    // While held, no more connections are taken: they wait in the system's queue.
    void hold(bool held);
    // False where the machine has no IPv6 loopback address (no one can listen there then).
    bool holdsIpv6() const { return listening_[1] >= 0; }
    // Takes no more connections: the accepting thread has ended when it returns.
    void stop();

private:
    bool listenOnBoth(bool ipv6First);
    // The accepting thread's loop, until `stop_` is written to.
    void acceptLoop();
    // Refuses each connection of `batch` that is not this user's (asking the kernel whose it is
    // when `kernel`), and keeps the rest for the listener's thread.
    void takeOwn(const std::vector<int>& batch, bool kernel);
    void wake();
    // On the listener's own thread: hands over a few of the connections taken.
    void handOver();

    std::function<void(int)> take_;
    quint16 port_ = 0;
    int listening_[2] = {-1, -1};  // IPv4, IPv6
    int stop_[2] = {-1, -1};       // a pipe: a byte written ends the accepting thread
    int wake_[2] = {-1, -1};       // a pipe: a byte written has the accepting thread take more
    std::mutex mutex_;
    std::deque<int> taken_;        // this user's connections not yet handed over
    bool handing_ = false;         // a handOver is on its way to the listener's thread
    std::atomic<bool> held_{false};
    std::thread thread_;
};

// The user whose process holds the other end of the loopback TCP connection `fd`, as the
// kernel's socket diagnostics tell it (else as /proc/net/tcp and tcp6 do); nothing when no
// process holds it any more, or it cannot be told.
std::optional<uid_t> loopbackPeerUser(int fd);
// The same, read from /proc/net/tcp and tcp6 alone.
std::optional<uid_t> loopbackPeerUserFromProc(int fd);

// Where a test steps into the listener's work; nothing in the program.
struct LoopbackTestHooks {
    std::function<bool()> noPort;            // true: no port can be held now
    std::function<void(int fd)> beforeAsking;  // a connection's ends are read, its owner not asked yet
};
LoopbackTestHooks& loopbackTestHooks();
// How many times /proc/net/tcp or tcp6 has been read (for tests).
long loopbackProcReads();

}  // namespace kavrin
