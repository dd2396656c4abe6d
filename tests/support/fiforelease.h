#pragma once
// Lets go of whatever waits on a FIFO: while it lives, a thread opens the FIFO for writing as
// soon as a reader holds it open and closes it again, so that the reader reads an empty stream
// and goes on. Code that must never wait on a FIFO then fails a test by what it did instead of
// hanging the test program.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

namespace kavrin::test {

class FifoRelease {
public:
    explicit FifoRelease(const QString& fifo) : name_(QFile::encodeName(fifo)) {
        thread_ = std::thread([this] {
            while (!stop_) {
                // Only succeeds while a reader has the FIFO open.
                const int fd = ::open(name_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    opened_ = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~FifoRelease() {
        stop_ = true;
        thread_.join();
    }
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

    // Something held the FIFO open for reading.
    bool readerCame() const { return opened_; }

private:
    QByteArray name_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};

}  // namespace kavrin::test
