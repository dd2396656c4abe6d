#pragma once
// Listening on the loopback address for this user's programs alone. Any local user may connect
// to any loopback address and port, and bind any that is free, 127.0.0.1 and ::1 alike: a client
// that names the port by a host name (as the web engine's "<label>.localhost") may be sent to
// either, so the listener holds the port on both, and nobody else can listen where a client of
// this program connects. A connection whose other end another user's process holds is closed
// before anything of it is read: the kernel knows who owns each end of a loopback connection.
//
// The accepting and the refusing run on a thread of their own: another user can open tens of
// thousands of connections a second, and each costs some 20 µs to take and refuse (most of it the
// system's own work); on the program's main thread such a flood took up to four fifths of its
// time. Only the connections of this user's reach the main thread, a few at a time.
#include <QObject>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/types.h>

namespace kavrin {

class LoopbackListener : public QObject {
public:
    // Listens at once; `take` is handed each connection of this user's, a non-blocking
    // descriptor it then owns, on the thread the listener lives in.
    explicit LoopbackListener(std::function<void(int)> take, QObject* parent = nullptr);
    ~LoopbackListener() override;

    // The port held on both addresses; 0 when the listener could hold none.
    quint16 port() const { return port_; }
    // False where the machine has no IPv6 loopback address (no one can listen there then).
    bool holdsIpv6() const { return listening_[1] >= 0; }
    // Takes no more connections: the accepting thread has ended when it returns.
    void stop();

private:
    bool listenOnBoth(bool ipv6First);
    // The accepting thread's loop, until `stop_` is written to.
    void acceptLoop();
    // On the listener's own thread: hands over a few of the connections taken.
    void handOver();

    std::function<void(int)> take_;
    quint16 port_ = 0;
    int listening_[2] = {-1, -1};  // IPv4, IPv6
    int stop_[2] = {-1, -1};       // a pipe: a byte written ends the accepting thread
    std::mutex mutex_;
    std::deque<int> taken_;        // this user's connections not yet handed over
    bool handing_ = false;         // a handOver is on its way to the listener's thread
    std::thread thread_;
};

// The user whose process holds the other end of the loopback TCP connection `fd`, as the
// kernel's socket diagnostics tell it (else as /proc/net/tcp and tcp6 do); nothing when no
// process holds it any more, or it cannot be told.
std::optional<uid_t> loopbackPeerUser(int fd);
// The same, read from /proc/net/tcp and tcp6 alone.
std::optional<uid_t> loopbackPeerUserFromProc(int fd);

}  // namespace kavrin
