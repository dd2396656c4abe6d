#include "platform/system/openfilelimit.h"

#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kavrin {

namespace {
constexpr rlim_t kEnough = 65536;
}

long allowManyOpenFiles() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
    rlim_t wanted = kEnough;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) wanted = limit.rlim_max;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) return long(limit.rlim_cur);
    const rlim_t before = limit.rlim_cur;
    limit.rlim_cur = wanted;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return long(before);
    return long(wanted);
}

long spareOpenFiles() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
    if (limit.rlim_cur == RLIM_INFINITY) return std::numeric_limits<long>::max();
    // The process's descriptors are the entries of /proc/self/fd, read through a descriptor kept
    // open for it: counting must not need a file more when there is none to spare.
    static int folder = -1;
    if (folder < 0) folder = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::lseek(folder, 0, SEEK_SET) != 0) return -1;
    long open = 0;
    alignas(8) char buffer[16384];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
        if (got < 0) return -1;
        if (got == 0) break;
        for (long at = 0; at < got;) {
            // struct linux_dirent64: inode, offset, record length, type, name
            unsigned short length = 0;
            std::memcpy(&length, buffer + at + 16, sizeof length);
            if (length == 0) return -1;
            const char* name = buffer + at + 19;
            if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))) ++open;
            at += length;
        }
    }
    return long(limit.rlim_cur) - open;
}

}  // namespace kavrin
