#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/system/processwork.h"

namespace kavrin {
namespace {

TEST(ProcessWorkTest, TheProcessorTimeOfAStatLineWhateverTheProcessIsCalled) {
    // utime 250 and stime 50 ticks at 100 a second.
    const QByteArray plain = "4242 (QtWebEngineProc) S 1 2 3 0 -1 4194560 10 0 0 0 250 50 0 0 20 0 20 0";
    EXPECT_EQ(cpuMsOfStatLine(plain, 100), 3000);
    // A name may hold blanks and brackets; only the last bracket ends it.
    const QByteArray odd = "17 (a) b (c) d) R 1 2 3 0 -1 0 0 0 0 0 7 3 0 0";
    EXPECT_EQ(cpuMsOfStatLine(odd, 100), 100);
    EXPECT_EQ(cpuMsOfStatLine("17 (short) R 1 2", 100), -1);
    EXPECT_EQ(cpuMsOfStatLine("no name here", 100), -1);
    EXPECT_EQ(cpuMsOfStatLine(plain, 0), -1);
}

TEST(ProcessWorkTest, AThreadAtWorkIsSeenAndAProcessGoneIsNot) {
    const qint64 before = mainThreadCpuMs(::getpid());
    ASSERT_GE(before, 0);
    // Spins until the system has counted some work, however little time the machine gives it.
    volatile quint64 spin = 0;
    qint64 now = before;
    while (now - before < 50) {
        for (int i = 0; i < 1000000; ++i) spin = spin + 1;
        now = mainThreadCpuMs(::getpid());
    }
    EXPECT_GE(now - before, 50);
    EXPECT_EQ(mainThreadCpuMs(0), -1);
    EXPECT_EQ(mainThreadCpuMs(0x3fffffff), -1);
}

}  // namespace
}  // namespace kavrin
