// The server's listener when it cannot have what it usually has: a port, files to spare, a
// kernel question answered about a connection's owner, and connections that send their heads
// as the engine does; each time, the views still show their pages.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "designwait.h"
#include "albumpage.h"
#include "fixture.h"
#include "platform/system/openfilelimit.h"
#include "platform/web/dhtmledit.h"
#include "platform/web/loopbacklistener.h"
#include "platform/web/shownserver.h"
#include "platform/web/webbrowser.h"
#include "platform/web/webviews.h"

namespace kavrin::test {
namespace {

class ShownServerRoomTest : public AlbumTest {};


// Whether every one of `count` pictures of the view has come and shows what it holds.
bool allPicturesShown(WebBrowser& browser, int count) {
    return QTest::qWaitFor([&] { return run(browser.view(), kPicturesShown).toInt() == count; }, 120000);
}

// A client's connection to the server's port at 127.0.0.1, made without waiting; `made` is
// given its descriptor before it connects.
int connectNow(quint16 port, std::atomic<int>* made = nullptr) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (made) *made = fd;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

// The first connection the server takes is reset by its client after the server has read its
// ends and before it asks the kernel whose it is (as another user can make happen): that
// connection alone is refused. The kernel still decides every later one, and a Browse page
// shows its pictures.
TEST_F(ShownServerRoomTest, AConnectionResetBeforeItsOwnerIsAskedChangesNothingForTheNext) {
    struct Victim {
        std::atomic<int> fd{-1};
        std::atomic<bool> reset{false};
    };
    // Kept past the test: the listener's thread may call the hook as long as the process runs.
    static const auto victim = std::make_shared<Victim>();
    loopbackTestHooks().beforeAsking = [v = victim](int) {
        const int fd = v->fd.exchange(-1);
        if (fd < 0) return;
        const linger now{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        ::close(fd);
        v->reset = true;
    };
    const QString path = writeAlbum("reset", 20, 40);
    const QUrl url = localPageUrl(path);
    ASSERT_NE(url.port(), 0);
    const long readsBefore = loopbackProcReads();
    connectNow(quint16(url.port()), &victim->fd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return victim->reset.load(); }, 60000));

    WebBrowser browser;
    browser.resize(400, 300);
    browser.show();
    EXPECT_TRUE(loadIn(browser, path));
    EXPECT_TRUE(allPicturesShown(browser, 60));
    EXPECT_EQ(loopbackProcReads() - readsBefore, 0) << "owners were looked up in /proc";
}

// No port can be held when the first view asks for one (another user holds them all): the view
// says why in plain words, and the engine is sent nowhere. Once ports are free again, the next
// view shows its page, with its pictures.
TEST_F(ShownServerRoomTest, WithNoPortFreeAViewSaysWhyAndTheNextViewShowsItsPage) {
    static std::atomic<bool> noPort{true};
    loopbackTestHooks().noPort = [] { return noPort.load(); };
    const QString path = writeAlbum("noport", 5, 5);
    if (!localPageUrl(path).isEmpty()) GTEST_SKIP() << "the server held a port before this test";
    WebBrowser browser;
    browser.resize(400, 300);
    browser.show();
    ASSERT_TRUE(loadIn(browser, path));
    const QString said = run(browser.view(), "document.body.textContent").toString();
    EXPECT_TRUE(said.contains("no port")) << said.toStdString();
    EXPECT_FALSE(browser.view()->url().toString().contains(":0/")) << browser.view()->url().toString().toStdString();
    // Design shows its page, with its picture, meanwhile.
    writeFile("noport/site/dot.png", kDot);
    DhtmlEdit edit;
    edit.resize(400, 300);
    edit.show();
    edit.setDocumentHTML("<p id=t>designed</p><img id=i src=dot.png>");
    edit.setBaseURL(workDir + "noport/site/page.htm");
    ASSERT_TRUE(waitDesignReady(edit, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run(edit.view(), "document.getElementById('i').complete").toBool(); }, 60000));
    EXPECT_EQ(run(edit.view(), "document.getElementById('i').naturalWidth").toInt(), 1);
    EXPECT_FALSE(edit.DocumentHTML().contains("<base")) << edit.DocumentHTML().toStdString();

    noPort = false;
    ASSERT_TRUE(loadIn(browser, path));
    EXPECT_EQ(run(browser.view(), "document.getElementById('t').textContent").toString(), "album");
    EXPECT_TRUE(allPicturesShown(browser, 10));
    EXPECT_TRUE(shownServerTrouble().isEmpty());
}

// The process's limit on open files lowered to 100 above what it holds (fewer than the engine's
// usual reserve): a Browse page still shows every picture, each from outside its site needing
// a connection of its own, with fewer connections at once.
TEST_F(ShownServerRoomTest, WithAHundredFilesToSpareABrowsePageShowsItsPictures) {
    const QString path = writeAlbum("few", 40, 120);
    // The engine started first: it sets the process's limit on open files as it starts.
    WebBrowser browser;
    browser.resize(400, 300);
    browser.show();
    browser.view();
    (void)localPageUrl(path);
    OpenFileLimit limit;
    const long spare = spareOpenFiles();
    ASSERT_GT(spare, 100);
    rlimit lowered = limit.old;
    lowered.rlim_cur = limit.old.rlim_cur - rlim_t(spare - 100);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    EXPECT_TRUE(loadIn(browser, path));
    EXPECT_EQ(run(browser.view(), "document.getElementById('t').textContent").toString(), "album");
    EXPECT_TRUE(allPicturesShown(browser, 160));
}

// A connection of the user's own (a relay carries anyone's in so) sends a head a byte at a
// time: it ends after a few of them, where the engine's head comes in a piece or two. Then 64
// such connections, each connecting anew once ended: a Browse page meanwhile shows every
// picture (the engine's connections, at ::1, are taken in turn with theirs at 127.0.0.1).
TEST_F(ShownServerRoomTest, HeadsSentAByteAtATimeEndSoonAndLeaveBrowseShowing) {
    const QString path = writeAlbum("slow", 20, 100);
    const QUrl url = localPageUrl(path);
    ASSERT_NE(url.port(), 0);
    const QByteArray text = "GET / HTTP/1.1\r\nHost: " + QByteArray(4000, 'h') + "\r\n\r\n";
    struct Slow {
        int fd = -1;
        int sent = 0;
    };
    const auto open = [&](Slow& s) {
        s.fd = connectNow(quint16(url.port()));
        const int one = 1;
        ::setsockopt(s.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        s.sent = 0;
    };
    // Sends it a byte more, unless the server has ended it.
    const auto sendOn = [&](Slow& s) {
        char byte;
        const ssize_t got = ::recv(s.fd, &byte, 1, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != ENOTCONN)) return false;
        if (s.sent < text.size()) {
            if (::send(s.fd, text.constData() + s.sent, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) ++s.sent;
            else if (errno != EAGAIN && errno != ENOTCONN) return false;
        }
        return true;
    };
    // A byte each millisecond, on a thread of the test's own: the bytes go out whatever the
    // main thread does.
    Slow one;
    open(one);
    std::atomic<bool> oneEnded{false};
    QElapsedTimer sending;
    sending.start();
    std::thread sender([&] {
        while (sendOn(one) && sending.elapsed() < 60000) ::usleep(1000);
        oneEnded = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return oneEnded.load(); }, 120000));
    sender.join();
    ::close(one.fd);
    EXPECT_LT(one.sent, 1000) << "bytes sent before the server ended it, in " << sending.elapsed() << " ms";

    std::atomic<bool> stop{false};
    std::atomic<long> ended{0};
    std::thread client([&] {
        std::vector<Slow> slow(64);
        for (Slow& s : slow) open(s);
        while (!stop) {
            for (Slow& s : slow) {
                if (sendOn(s)) continue;
                ++ended;
                ::close(s.fd);
                open(s);
            }
            ::usleep(1000);
        }
        for (Slow& s : slow) ::close(s.fd);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended > 64; }, 60000));
    WebBrowser browser;
    browser.resize(400, 300);
    browser.show();
    browser.view();
    timespec cpu0{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    QElapsedTimer wall;
    wall.start();
    EXPECT_TRUE(loadIn(browser, path));
    EXPECT_TRUE(allPicturesShown(browser, 120)) << run(browser.view(), kPicturesShown).toInt();
    timespec cpu1{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    stop = true;
    client.join();
    const double cpuMs = double(cpu1.tv_sec - cpu0.tv_sec) * 1e3 + double(cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
    std::cout << "main thread busy " << cpuMs << " ms of " << wall.elapsed() << " ms while Browse loaded; slow heads ended: "
              << ended << "\n";
}

// A page that is not there, asked for in Browse, says so in words of the program's own: the
// engine's own page would name the server's address, with the site's label.
TEST_F(ShownServerRoomTest, AMissingPageSaysSoWithoutTheServersAddress) {
    writeFile("missing/site/page.htm", "<p id=t>page</p>");
    WebBrowser browser;
    browser.resize(400, 300);
    browser.show();
    loadIn(browser, workDir + "missing/site/gone.htm");
    const QString said = run(browser.view(), "document.documentElement.innerText").toString();
    EXPECT_TRUE(said.contains("not there")) << said.toStdString();
    EXPECT_FALSE(said.contains(".localhost")) << said.toStdString();
}

}  // namespace
}  // namespace kavrin::test
