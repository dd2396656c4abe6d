#pragma once
// Listening on the loopback address for this user's programs alone. Any local user may connect
// to any loopback address and port, and bind any that is free, 127.0.0.1 and ::1 alike: a client
// that names the port by a host name (as the web engine's "<label>.localhost") may be sent to
// either, so the listener holds the port on both, and nobody else can listen where a client of
// this program connects. A connection whose other end another user's process holds is closed
// before anything of it is read: the kernel knows who owns each end of a loopback connection.
#include <QObject>

#include <functional>
#include <optional>

#include <sys/types.h>

class QSocketNotifier;

namespace kavrin {

class LoopbackListener : public QObject {
public:
    // Listens at once; `take` is handed each connection of this user's, a non-blocking
    // descriptor it then owns, in the turn of the event loop that accepted it.
    explicit LoopbackListener(std::function<void(int)> take, QObject* parent = nullptr);
    ~LoopbackListener() override;

    // The port held on both addresses; 0 when the listener could hold none.
    quint16 port() const { return port_; }
    // False where the machine has no IPv6 loopback address (no one can listen there then).
    bool holdsIpv6() const { return listening_[1] >= 0; }

private:
    bool listenOnBoth(bool ipv6First);
    void acceptSome(int listening);
    void pause();

    std::function<void(int)> take_;
    quint16 port_ = 0;
    int listening_[2] = {-1, -1};  // IPv4, IPv6
    QSocketNotifier* notifiers_[2] = {nullptr, nullptr};
};

// The user whose process holds the other end of the loopback TCP connection `fd`, as the
// kernel's socket diagnostics tell it (else as /proc/net/tcp and tcp6 do); nothing when no
// process holds it any more, or it cannot be told.
std::optional<uid_t> loopbackPeerUser(int fd);
// The same, read from /proc/net/tcp and tcp6 alone.
std::optional<uid_t> loopbackPeerUserFromProc(int fd);

}  // namespace kavrin
