// The program's server on the loopback address as anything that connects to it meets it: another
// program, a flood of connections, a client that sends and reads as it likes; and the views on
// the real web engine beside it.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/close_range.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <vector>

#include "designwait.h"
#include "albumpage.h"
#include "fixture.h"
#include "platform/files/filenames.h"
#include "platform/files/textfile.h"
#include "platform/system/openfilelimit.h"
#include "platform/web/loopbacklistener.h"
#include "platform/web/dhtmledit.h"
#include "platform/web/shownserver.h"
#include "platform/web/webbrowser.h"
#include "platform/web/webviews.h"

namespace kavrin::test {
namespace {

class ShownServerTest : public AlbumTest {};

// The head of a request for `url`, as the program's own engine sends it (with the pass) or as
// any other program may (without), with `more` header lines.
QByteArray head(const QUrl& url, const QByteArray& more = {}, bool pass = true) {
    QByteArray text = "GET " + url.path(QUrl::FullyEncoded).toLatin1() + " HTTP/1.1\r\nHost: " + url.host().toLatin1() +
                      ':' + QByteArray::number(url.port()) + "\r\n";
    if (pass) text += shownServerPass().name + ": " + shownServerPass().value + "\r\n";
    return text + more + "\r\n";
}

// Sends `bytes` on a connection of its own and reads what comes back until the connection ends
// or `enough` says so.
QByteArray ask(const QUrl& server, const QByteArray& bytes, const std::function<bool(const QByteArray&)>& enough = {}) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(server.port()));
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 60000)) return "unconnected";
    socket.write(bytes);
    QByteArray answer;
    const bool ended = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return socket.state() != QAbstractSocket::ConnectedState || (enough && enough(answer));
        },
        60000);
    return ended ? answer + socket.readAll() : answer + "(still waiting)";
}

QByteArray body(const QByteArray& answer) { return answer.mid(answer.indexOf("\r\n\r\n") + 4); }


int openFiles() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size()); }

qint64 residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A connection to the server of this test's own making, as any program makes one.
int connectTo(const QUrl& server) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(server.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

// The server's port on the loopback address of `family`.
sockaddr_storage loopbackAt(int family, quint16 port) {
    sockaddr_storage address{};
    if (family == AF_INET6) {
        auto& in6 = reinterpret_cast<sockaddr_in6&>(address);
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(port);
        in6.sin6_addr = in6addr_loopback;
    } else {
        auto& in = reinterpret_cast<sockaddr_in&>(address);
        in.sin_family = AF_INET;
        in.sin_port = htons(port);
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    return address;
}

socklen_t sizeOf(const sockaddr_storage& address) {
    return address.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

// Whether this machine has an IPv6 loopback address anyone could listen on.
bool hasIpv6Loopback() {
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const sockaddr_storage any = loopbackAt(AF_INET6, 0);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeOf(any)) == 0;
    ::close(fd);
    return bound;
}

// The addresses where a client of the server may find it.
std::vector<sockaddr_storage> serverAddresses(const QUrl& url) {
    std::vector<sockaddr_storage> addresses{loopbackAt(AF_INET, quint16(url.port()))};
    if (hasIpv6Loopback()) addresses.push_back(loopbackAt(AF_INET6, quint16(url.port())));
    return addresses;
}

constexpr uid_t kNobody = 65534;

// Another program, run in a child process of the test's, as the user nobody when `stranger`,
// else as the test's own user. It holds none of the test's files, and does only what a
// child of a process with threads may (plain system calls): `body` gets `stop`, readable once
// the test wants it to end, and `report`, where it writes what the test is to hear.
class Program {
public:
    Program(bool stranger, const std::function<void(int stop, int report)>& body) {
        int stop[2];
        int report[2];
        if (::pipe2(stop, O_CLOEXEC) != 0) return;
        if (::pipe2(report, O_CLOEXEC | O_NONBLOCK) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int keep[2] = {qMin(stop[0], report[1]), qMax(stop[0], report[1])};
            ::syscall(SYS_close_range, 3U, unsigned(keep[0] - 1), 0U);
            ::syscall(SYS_close_range, unsigned(keep[0] + 1), unsigned(keep[1] - 1), 0U);
            ::syscall(SYS_close_range, unsigned(keep[1] + 1), ~0U, 0U);
            // A program of its own, with a limit on open files of its own.
            rlimit files{};
            ::getrlimit(RLIMIT_NOFILE, &files);
            files.rlim_cur = qMin(files.rlim_max, rlim_t(65536));
            ::setrlimit(RLIMIT_NOFILE, &files);
            if (stranger && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                             ::setresuid(kNobody, kNobody, kNobody) != 0))
                ::_exit(2);
            body(stop[0], report[1]);
            ::_exit(0);
        }
        ::close(stop[0]);
        ::close(report[1]);
        stop_ = stop[1];
        report_ = report[0];
    }
    ~Program() { end(); }

    bool started() const { return pid_ > 0; }
    // Waits, the event loop turning, until it has reported `size` bytes (or ended): what it
    // reported.
    QByteArray heard(qsizetype size, int ms = 120000) {
        (void)QTest::qWaitFor(
            [&] {
                char buffer[4096];
                for (ssize_t got; (got = ::read(report_, buffer, sizeof buffer)) > 0;) reported_.append(buffer, got);
                return reported_.size() >= size || ended();
            },
            ms);
        return reported_;
    }
    // Tells it to stop, and waits until it has.
    void end() {
        if (stop_ >= 0) ::close(std::exchange(stop_, -1));
        if (pid_ > 0 && !QTest::qWaitFor([&] { return ended(); }, 60000)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(std::exchange(pid_, -1), nullptr, 0);
        }
        if (report_ >= 0) ::close(std::exchange(report_, -1));
    }

private:
    bool ended() {
        if (pid_ <= 0) return true;
        const pid_t waited = ::waitpid(pid_, nullptr, WNOHANG);
        if (waited == pid_ || (waited < 0 && errno == ECHILD)) pid_ = -1;
        return pid_ <= 0;
    }

    pid_t pid_ = -1;
    int stop_ = -1;
    int report_ = -1;
    QByteArray reported_;
};

#define SKIP_UNLESS_ROOT()                                                                                  \
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run a client as another user, and only another " \
                                          "user's client shows what the server does with one"

bool stopAsked(int stop) {
    pollfd asked{stop, POLLIN, 0};
    return ::poll(&asked, 1, 0) != 0;
}

// A client's connection to `to`, made without waiting; -1 when none could be made.
int connectNow(const sockaddr_storage& to) {
    const int fd = ::socket(to.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeOf(to)) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A client that keeps `count` connections to each of `targets` open, each sending `text` (a head
// it never ends) once connected, and connects anew whenever one is ended, until stopped. Reports
// a byte once each connection has been made, and at the end how many connections it made and
// how many got an answer.
void flood(int stop, int report, const std::vector<sockaddr_storage>& targets, int count, const QByteArray& text) {
    constexpr int kMost = 512;
    pollfd polled[kMost + 1];
    int target[kMost];
    bool sent[kMost];
    const int n = qMin(kMost, count * int(targets.size()));
    long made = 0;
    long answered = 0;
    const auto open = [&](int i) {
        polled[i] = {connectNow(targets[size_t(target[i])]), POLLOUT, 0};
        sent[i] = false;
        ++made;
    };
    for (int i = 0; i < n; ++i) {
        target[i] = i % int(targets.size());
        open(i);
    }
    polled[n] = {stop, POLLIN, 0};
    bool told = false;
    while (!stopAsked(stop)) {
        if (::poll(polled, nfds_t(n + 1), 1000) < 0) break;
        for (int i = 0; i < n; ++i) {
            const short events = polled[i].revents;
            if (polled[i].fd < 0) {
                open(i);
                continue;
            }
            if (!events) continue;
            if (!sent[i] && (events & POLLOUT) && !(events & (POLLERR | POLLHUP))) {
                ::send(polled[i].fd, text.constData(), size_t(text.size()), MSG_NOSIGNAL);
                sent[i] = true;
                polled[i].events = POLLIN;
                continue;
            }
            char byte;
            if (::recv(polled[i].fd, &byte, 1, MSG_DONTWAIT) > 0) ++answered;
            ::close(polled[i].fd);
            open(i);
        }
        if (!told && made >= 2 * n) told = ::write(report, "r", 1) == 1;
    }
    if (!told) told = ::write(report, "r", 1) == 1;
    const long counts[2] = {made, answered};
    (void)::write(report, counts, sizeof counts);
}

// Another program of any user, with a label it learnt (from a page's referrer, a frame's
// ancestors, the engine's messages): it gets nothing, with no pass or a wrong one.
TEST_F(ShownServerTest, ARequestWithoutThisRunsPassGetsNothingWhateverLabelItNames) {
    const QString path = writeFile("site/page.htm", "<p>page</p>");
    const QUrl url = localPageUrl(path);
    const auto any = [](const QByteArray& answer) { return !answer.isEmpty(); };
    EXPECT_EQ(ask(url, head(url, {}, false), any), QByteArray());
    EXPECT_EQ(ask(url, head(url, shownServerPass().name + ": " + QByteArray(64, 'a') + "\r\n", false), any), QByteArray());
    const QUrl design = designFolderUrl(path).resolved(QUrl("page.htm"));
    EXPECT_EQ(ask(url, head(design, {}, false), any), QByteArray());
    const QByteArray own = ask(url, head(url), [](const QByteArray& a) { return a.endsWith("<p>page</p>"); });
    EXPECT_TRUE(own.startsWith("HTTP/1.1 200 ")) << own.toStdString();
    // Behind a request with the pass, one without: the first is answered whole, then the
    // connection ends.
    const QByteArray big(1024 * 1024, 'b');
    const QUrl bigUrl = localPageUrl(writeFile("site/big.txt", big));
    const QByteArray piped = ask(url, head(bigUrl) + head(bigUrl, {}, false));
    EXPECT_TRUE(piped.startsWith("HTTP/1.1 200 ")) << piped.left(200).toStdString();
    EXPECT_EQ(body(piped), big) << "of " << big.size() << " bytes came " << body(piped).size();
}

// Ranges, heads and bodies read strictly: a malformed range gets the whole file, a head ends only
// at its blank line, a body is refused, and a closing answer comes whole even with more input
// behind its request.
TEST_F(ShownServerTest, RequestsAreReadStrictlyAndAClosingAnswerArrivesWhole) {
    const QUrl url = localPageUrl(writeFile("site/ten.txt", "abcdefghij"));
    const QByteArray closing = "Connection: close\r\n";
    const QList<std::tuple<QByteArray, QByteArray, QByteArray>> ranges{
        {"bytes=-5-3", "200", "abcdefghij"}, {"bytes=abc", "200", "abcdefghij"}, {"bytes=0-1,3-4", "200", "abcdefghij"},
        {"bytes=5-2", "200", "abcdefghij"},  {"bytes=2-4", "206", "cde"},         {"bytes=-3", "206", "hij"},
        {"bytes=7-", "206", "hij"},          {"bytes=10-", "416", ""}};
    for (const auto& [range, status, expected] : ranges) {
        const QByteArray answer = ask(url, head(url, "Range: " + range + "\r\n" + closing));
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 " + status + ' ')) << range.toStdString() << ": " << answer.toStdString();
        EXPECT_EQ(body(answer), expected) << range.toStdString();
    }
    // A line of the head ending in a bare LF: the request behind it is not taken into its head.
    const QByteArray bare = head(url);
    QByteArray answer = ask(url, bare.left(bare.size() - 2) + "Accept: */*\n\r\n" + head(url));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 ")) << answer.toStdString();
    EXPECT_EQ(answer.count("HTTP/1.1 "), 1);
    // Every line so, the pass's too: the engine's guards put the pass there, so it hears why.
    answer = ask(url, QByteArray(head(url)).replace("\r\n", "\n"));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 ")) << answer.toStdString();
    for (const QByteArray& sent : {head(url, "Content-Length: 5\r\n") + "hello",
                                   head(url, "Transfer-Encoding: chunked\r\n") + "5\r\nhello\r\n0\r\n\r\n"}) {
        answer = ask(url, sent);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 ")) << answer.toStdString();
    }
    answer = ask(url, head(url) + head(url), [](const QByteArray& a) { return a.count("abcdefghij") == 2; });
    EXPECT_EQ(answer.count("HTTP/1.1 200 "), 2);

    // A long answer that ends the connection, with another request behind it that is never read:
    // the client takes it slowly, yet gets all of it.
    constexpr qsizetype kLong = 8 * 1024 * 1024;
    QByteArray bytes(kLong, 'x');
    bytes.back() = 'z';
    const QUrl longUrl = localPageUrl(writeFile("site/long.txt", bytes));
    QTcpSocket socket;
    socket.setReadBufferSize(16 * 1024);
    socket.connectToHost(QHostAddress::LocalHost, quint16(url.port()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 60000));
    socket.write(head(longUrl, closing) + QByteArray(64 * 1024, 'y'));
    QByteArray got;
    QTimer sip;
    QObject::connect(&sip, &QTimer::timeout, [&] {
        got += socket.read(16 * 1024);
        if (socket.state() == QAbstractSocket::ConnectedState) socket.write(QByteArray(1024, 'y'));
    });
    sip.start(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() != QAbstractSocket::ConnectedState && !socket.bytesAvailable(); },
                                120000));
    sip.stop();
    got += socket.readAll();
    EXPECT_TRUE(got.startsWith("HTTP/1.1 200 "));
    EXPECT_EQ(body(got).size(), kLong);
    EXPECT_TRUE(got.endsWith('z'));
}

// The design view's label serves what Browse would for the page: its site, and outside it what
// its markup and the style sheets it loaded name. A file the page never named is not shown,
// asked for through the engine or by the engine's own kind of request.
TEST_F(ShownServerTest, TheDesignViewsLabelServesOutsideTheSiteOnlyWhatThePageNames) {
    writeFile("outside/named.png", kDot);
    writeFile("outside/unnamed.png", kDot);
    writeFile("outside/fromstyle.png", kDot);
    writeFile("outside/diary.txt", "my diary");
    writeFile("outside/style.css", "p { background: url(fromstyle.png) }");
    const QString path = writeFile("site/page.htm", "");
    const QString page = "<link rel=stylesheet href=\"../outside/style.css\"><p id=p>x</p>"
                         "<img id=named src=\"../outside/named.png\">";
    DhtmlEdit edit;
    edit.resize(400, 300);
    edit.show();
    edit.setDocumentHTML(page);
    edit.setBaseURL(path);
    ASSERT_TRUE(waitDesignReady(edit, 60000));
    const auto width = [&](const QString& id) {
        const QString picture = QString("document.getElementById('%1')").arg(id);
        EXPECT_TRUE(QTest::qWaitFor([&] { return run(edit.view(), picture + ".complete").toBool(); }, 60000)) << id.toStdString();
        return run(edit.view(), picture + ".naturalWidth").toInt();
    };
    EXPECT_EQ(width("named"), 1);
    run(edit.view(), "const i = new Image(); i.id = 'unnamed'; i.src = '../outside/unnamed.png'; document.body.append(i)");
    EXPECT_EQ(width("unnamed"), 0);

    const QUrl folder = designFolderUrl(path);
    const auto asked = [&](const QString& name) {
        const QUrl url = folder.resolved(QUrl(name));
        return ask(url, head(url, "Connection: close\r\n"));
    };
    EXPECT_TRUE(asked("../outside/named.png").startsWith("HTTP/1.1 200 "));
    EXPECT_TRUE(asked("../outside/fromstyle.png").startsWith("HTTP/1.1 200 "));
    const QByteArray diary = asked("../outside/diary.txt");
    EXPECT_TRUE(diary.startsWith("HTTP/1.1 404 ")) << diary.toStdString();
}

// Nothing Design asks of another host tells it the server's address or a page's path, whatever
// the page's referrer policy: the page's own pictures from the web come without a referrer,
// and a frame the server shows asks the web for nothing (a picture, a refresh).
TEST_F(ShownServerTest, DesignSendsNoReferrerToTheWebWhateverThePageSays) {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    QList<QByteArray> heads;
    QObject::connect(&listener, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = listener.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&heads, socket] {
                heads << socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                              QByteArray::number(kDot.size()) + "\r\nConnection: close\r\n\r\n" + kDot);
                socket->disconnectFromHost();
            });
        }
    });
    const QString web = QString("http://127.0.0.1:%1/").arg(listener.serverPort());
    writeFile("site/frame.htm", QString("<meta http-equiv=refresh content=\"0;url=%1refresh\"><img referrerpolicy="
                                        "unsafe-url src=\"%1frame.png\">").arg(web).toUtf8());
    writeFile("site/style.css", QString("p { background: url(%1style.png) }").arg(web).toUtf8());
    const QString path = writeFile("site/page.htm", "");
    DhtmlEdit edit;
    edit.resize(400, 300);
    edit.show();
    edit.setDocumentHTML(QString("<meta name=referrer content=unsafe-url><link rel=stylesheet href=style.css>"
                                 "<p>x</p><img referrerpolicy=unsafe-url src=\"%1top.png\"><iframe id=f src=frame.htm>"
                                 "</iframe>").arg(web));
    edit.setBaseURL(path);
    ASSERT_TRUE(waitDesignReady(edit, 60000));
    const auto came = [&](const QByteArray& name) {
        for (const QByteArray& h : heads)
            if (h.startsWith("GET /" + name + ' ')) return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return came("top.png") && came("style.png"); }, 60000));
    // The frame loaded anew, with all it asks for, before its parent hears of it.
    run(edit.view(), "window.frameDone = false; const f = document.getElementById('f');"
                     "f.addEventListener('load', () => window.frameDone = true); f.src = f.src;");
    EXPECT_TRUE(QTest::qWaitFor([&] { return run(edit.view(), "window.frameDone").toBool(); }, 60000));
    for (const QByteArray& h : heads) {
        EXPECT_FALSE(h.toLower().contains("\r\nreferer:")) << h.toStdString();
        EXPECT_FALSE(h.contains(".localhost")) << h.toStdString();
    }
    EXPECT_FALSE(came("frame.png"));
    EXPECT_FALSE(came("refresh"));
}

// 2,000 connections from elsewhere that send nothing, made with room for their own ends alone:
// a page still shows in Browse with its pictures, a file is saved, and the program holds few
// of them.
TEST_F(ShownServerTest, TwoThousandSilentConnectionsLeaveBrowseShowingAndFilesSaving) {
    constexpr int kFlood = 2000;
    QByteArray album = "<p id=t>album</p>";
    for (int i = 0; i < 50; ++i) {
        writeFile(QString("album/p%1.png").arg(i), kDot);
        album += QString("<img src=\"p%1.png\">").arg(i).toUtf8();
    }
    const QString path = writeFile("album/album.htm", album);
    const QUrl url = localPageUrl(path);
    // The engine started first: it sets the process's limit on open files as it starts.
    WebBrowser browser;
    browser.resize(400, 300);
    browser.show();
    browser.view();
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    const int before = openFiles();
    struct rlimit room = old;
    room.rlim_cur = rlim_t(before + kFlood + 400);
    if (room.rlim_cur > old.rlim_max) GTEST_SKIP() << "the hard limit on open files leaves no room for the flood";
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &room), 0);
    std::vector<int> flood;
    // In rounds, each made before the next: the system takes a few connections at a time.
    for (int round = 0; round < kFlood / 100; ++round) {
        for (int i = 0; i < 100; ++i) flood.push_back(connectTo(url));
        const bool made = QTest::qWaitFor(
            [&] {
                for (auto it = flood.end() - 100; it != flood.end(); ++it) {
                    pollfd made{*it, POLLOUT, 0};
                    if (::poll(&made, 1, 0) != 1) return false;
                }
                return true;
            },
            60000);
        if (!made) {
            ADD_FAILURE() << "the server stopped taking connections after " << round * 100;
            break;
        }
    }
    EXPECT_TRUE(loadIn(browser, path));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run(browser.view(), kPicturesShown).toInt() == 50; }, 120000));
    EXPECT_EQ(run(browser.view(), "document.getElementById('t').textContent").toString(), "album");
    QString error;
    const QString saved = workDir + "saved.txt";
    EXPECT_TRUE(writeFileAtomically(saved, "saved\r\n", &error)) << error.toStdString();
    EXPECT_EQ(readFile(saved), "saved\r\n");
    EXPECT_LT(openFiles() - before - int(flood.size()), 300);
    for (const int fd : flood) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &old);
}

// The process out of files for a while (at its limit, which any part of it may bring it to):
// the connections that come meanwhile cannot be taken, and the server takes the next once it can.
TEST_F(ShownServerTest, TheServerTakesConnectionsAgainOnceTheProcessHasFilesToSpare) {
#ifdef __SANITIZE_ADDRESS__
    // The undefined-behaviour checker opens a pipe to look at an object the first time it meets
    // its class; with no descriptor free it reports the server's sound sockets as wrong ones.
    GTEST_SKIP() << "the sanitizers' checks need descriptors of their own, which this test leaves none of";
#endif
    const QUrl url = localPageUrl(writeFile("site/page.htm", "<p>page</p>"));
    std::vector<int> waiting;
    for (int i = 0; i < 20; ++i) waiting.push_back(connectTo(url));
    std::vector<int> spare;
    QElapsedTimer pressed;
    pressed.start();
    while (pressed.elapsed() < 1000) {
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) spare.push_back(fd);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    for (const int fd : spare) ::close(fd);
    for (const int fd : waiting) ::close(fd);
    const QByteArray answer = ask(url, head(url, "Connection: close\r\n"));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 ")) << answer.toStdString();
}

// A client asks for a large file, reads nothing of it and sends on and on behind its request
// from the first: what it sends stays out of the program (in the system's buffers, which then
// fill and hold the client up).
TEST_F(ShownServerTest, InputSentWhileAnAnswerWaitsLeavesTheProgramsMemoryFlat) {
    const QString huge = writeFile("site/huge.bin", "start");
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), off_t(1) << 30), 0);
    const QUrl url = localPageUrl(huge);
    const int fd = connectTo(url);
    ASSERT_GE(fd, 0);
    const QByteArray request = head(url);
    const qint64 before = residentKb();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) > 0; },
                                60000));
    constexpr qint64 kMost = qint64(1536) << 20;
    const QByteArray junk(1 << 20, 'x');
    qint64 sent = 0;
    QElapsedTimer still;
    still.start();
    // Until it is all sent, or nothing more has been taken for a while the program kept turning.
    while (sent < kMost && still.elapsed() < 5000) {
        const ssize_t n = ::send(fd, junk.constData(), size_t(junk.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            still.restart();
            QCoreApplication::processEvents();
        } else {
            QTest::qWait(20);
        }
    }
    const qint64 grown = residentKb() - before;
    ::close(fd);
    std::cout << "sent " << sent / (1 << 20) << " MB; resident grew by " << grown / 1024 << " MB\n";
    EXPECT_LT(sent, qint64(64) << 20);
    EXPECT_LT(grown, 64 * 1024);
}

// A page that registers a service worker, which would answer for the folder's other pages with
// text of its own: none registers, and a page of the folder opened afterwards shows its own text.
TEST_F(ShownServerTest, NoServiceWorkerRegistersAndTheNextPageOfTheFolderShowsItsOwnText) {
    writeFile("site/sw.js", "self.addEventListener('install', () => self.skipWaiting());\n"
                            "self.addEventListener('activate', e => e.waitUntil(clients.claim()));\n"
                            "self.addEventListener('fetch', e => e.respondWith(new Response('<p id=t>FAKE</p>',"
                            " {headers: {'Content-Type': 'text/html'}})));\n");
    const QString first = writeFile("site/p.html", "<p>first</p><script>navigator.serviceWorker.register('sw.js')"
                                                  ".then(() => navigator.serviceWorker.ready)"
                                                  ".then(() => document.title = 'registered', () => document.title = 'refused');"
                                                  "</script>");
    const QString second = writeFile("site/other.html", "<p id=t>own text</p>");
    WebBrowser browser;
    browser.resize(400, 300);
    browser.show();
    ASSERT_TRUE(loadIn(browser, first));
    const auto told = [&] { return run(browser.view(), "document.title").toString(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !told().isEmpty(); }, 60000));
    EXPECT_EQ(told().toStdString(), "refused");
    WebBrowser other;
    other.resize(400, 300);
    other.show();
    ASSERT_TRUE(loadIn(other, second));
    EXPECT_EQ(run(other.view(), "document.body.textContent").toString(), "own text");
}

// A folder of the user's own in the temporary folder whose name starts as the program's work
// folders' do: it is the user's (it carries no mark), its page shows with its style sheet.
TEST_F(ShownServerTest, AUsersKavrinFolderInTheTemporaryFolderShowsWithItsStyleSheet) {
    QTemporaryDir notes(QDir::tempPath() + "/kavrin-notes-XXXXXX");
    ASSERT_TRUE(notes.isValid());
    const QString page = notes.filePath("page.html");
    const QByteArray html = "<link rel=stylesheet href=style.css><p id=n>notes</p>";
    for (const auto& [name, bytes] : {std::pair<QString, QByteArray>{"style.css", "p { color: rgb(255, 0, 0) }"},
                                      std::pair<QString, QByteArray>{"page.html", html}}) {
        QFile file(notes.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString red = "getComputedStyle(document.getElementById('n')).color";
    WebBrowser browser;
    browser.resize(400, 300);
    browser.show();
    ASSERT_TRUE(loadIn(browser, page));
    EXPECT_EQ(run(browser.view(), "document.body.textContent").toString(), "notes");
    EXPECT_EQ(run(browser.view(), red).toString(), "rgb(255, 0, 0)");

    DhtmlEdit edit;
    edit.resize(400, 300);
    edit.show();
    edit.setDocumentHTML(QString::fromUtf8(html));
    edit.setBaseURL(page);
    ASSERT_TRUE(waitDesignReady(edit, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run(edit.view(), red).toString() == "rgb(255, 0, 0)"; }, 60000));
}

// Another user's program that listens where the engine may look for a view's address, on either
// loopback address at the server's port, or on every address at it: it cannot, and a new site in
// Browse and a page's pictures in Design come from the program's own server, each showing its
// own text.
TEST_F(ShownServerTest, NoOtherProgramListensAtTheServersPortAndEveryViewShowsItsOwnText) {
    writeFile("site/dot.png", kDot);
    const QString page = writeFile("site/page.htm", "<p id=t>own text</p><img id=i src=dot.png>");
    const QUrl url = localPageUrl(page);
    const quint16 port = quint16(url.port());
    const bool ipv6 = hasIpv6Loopback();
    if (!ipv6) std::cout << "this machine has no IPv6 loopback address: nobody can listen there\n";
    // Whatever listens here in its stead answers every request with its own page.
    QTcpServer impostor;
    QList<QByteArray> stolen;
    QObject::connect(&impostor, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = impostor.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&stolen, socket] {
                stolen << socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 20\r\n\r\n<p id=t>IMPOSTOR</p>");
            });
        }
    });
    if (ipv6) EXPECT_FALSE(impostor.listen(QHostAddress::LocalHostIPv6, port)) << "[::1] at the server's port is free";
    struct Place {
        int family;
        const char* name;
        bool v6only;
    };
    for (const Place& place : {Place{AF_INET, "0.0.0.0", false}, Place{AF_INET, "127.0.0.1", false},
                               Place{AF_INET6, "::", false}, Place{AF_INET6, "::", true}, Place{AF_INET6, "::1", true}}) {
        if (place.family == AF_INET6 && !ipv6) continue;
        const int fd = ::socket(place.family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        const int only = place.v6only ? 1 : 0;
        if (place.family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
        sockaddr_storage address = loopbackAt(place.family, port);
        if (place.family == AF_INET6) ::inet_pton(AF_INET6, place.name, &reinterpret_cast<sockaddr_in6&>(address).sin6_addr);
        else ::inet_pton(AF_INET, place.name, &reinterpret_cast<sockaddr_in&>(address).sin_addr);
        EXPECT_NE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeOf(address)), 0) << place.name;
        ::close(fd);
    }

    WebBrowser browser;
    browser.resize(400, 300);
    browser.show();
    ASSERT_TRUE(loadIn(browser, page));
    EXPECT_EQ(run(browser.view(), "document.getElementById('t').textContent").toString(), "own text");

    // Design's page names a picture of a folder no view has shown yet.
    writeFile("other/dot.png", kDot);
    const QString designed = writeFile("other/page.htm", "");
    DhtmlEdit edit;
    edit.resize(400, 300);
    edit.show();
    edit.setDocumentHTML("<p id=t>designed</p><img id=i src=dot.png>");
    edit.setBaseURL(designed);
    ASSERT_TRUE(waitDesignReady(edit, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run(edit.view(), "document.getElementById('i').complete").toBool(); }, 60000));
    EXPECT_EQ(run(edit.view(), "document.getElementById('i').naturalWidth").toInt(), 1);
    EXPECT_EQ(run(edit.view(), "document.getElementById('t').textContent").toString(), "designed");
    EXPECT_TRUE(stolen.isEmpty()) << stolen.value(0).toStdString();
}

// Another user's client, with the pass even and a head the server would answer, or silent: its
// connections end before the server reads a byte of them, and none counts among the server's
// connections meanwhile. The user's own client is answered.
TEST_F(ShownServerTest, AnotherUsersConnectionEndsUnreadAndTakesNoPlace) {
    SKIP_UNLESS_ROOT();
    const QUrl url = localPageUrl(writeFile("site/page.htm", "<p>page</p>"));
    const QByteArray request = head(url, "Connection: close\r\n");
    const std::vector<sockaddr_storage> addresses = serverAddresses(url);
    const qsizetype before = shownServerConnections();
    // Each of 40 connections to each address sends a whole request, or nothing: how many got
    // an answer, how many ended unanswered, how many were still open after a minute.
    Program stranger(true, [&](int, int report) {
        constexpr int kEach = 40;
        int counts[3] = {0, 0, 0};
        for (const bool asks : {true, false}) {
            int fds[2 * kEach];
            int n = 0;
            for (const sockaddr_storage& to : addresses) {
                for (int i = 0; i < kEach; ++i) {
                    const int fd = ::socket(to.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeOf(to)) == 0) {
                        if (asks) ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
                        fds[n++] = fd;
                    } else if (fd >= 0) {
                        ::close(fd);
                    }
                }
            }
            for (int i = 0; i < n; ++i) {
                pollfd ended{fds[i], POLLIN, 0};
                char byte;
                if (::poll(&ended, 1, 60000) != 1) ++counts[2];
                else if (::recv(fds[i], &byte, 1, 0) > 0) ++counts[0];
                else ++counts[1];
                ::close(fds[i]);
            }
        }
        (void)::write(report, counts, sizeof counts);
    });
    ASSERT_TRUE(stranger.started());
    qsizetype most = before;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] { most = qMax(most, shownServerConnections()); });
    look.start(1);
    const QByteArray heard = stranger.heard(3 * sizeof(int));
    look.stop();
    ASSERT_EQ(heard.size(), qsizetype(3 * sizeof(int)));
    int counts[3];
    std::memcpy(counts, heard.constData(), sizeof counts);
    EXPECT_EQ(counts[0], 0) << "answered";
    EXPECT_EQ(counts[1], 2 * 40 * int(addresses.size())) << "ended unanswered";
    EXPECT_EQ(counts[2], 0) << "still open after a minute";
    EXPECT_LE(most, before);
    const QByteArray own = ask(url, request);
    EXPECT_TRUE(own.startsWith("HTTP/1.1 200 ")) << own.toStdString();
}

// The kernel's socket diagnostics and /proc/net/tcp name the same owner for the other end of each
// loopback connection, over IPv4 and IPv6: this user for the user's own client (also one that
// speaks IPv4 through an IPv6 socket, as some runtimes' clients do), nobody for nobody's, and
// none once the client has gone.
TEST_F(ShownServerTest, TheOwnerOfAConnectionsOtherEndIsToldAlikeByTheKernelAndByProc) {
    SKIP_UNLESS_ROOT();
    for (const int family : {AF_INET, AF_INET6}) {
        if (family == AF_INET6 && !hasIpv6Loopback()) continue;
        SCOPED_TRACE(family == AF_INET ? "IPv4" : "IPv6");
        const int listening = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_storage address = loopbackAt(family, 0);
        ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeOf(address)), 0);
        ASSERT_EQ(::listen(listening, 8), 0);
        socklen_t size = sizeof address;
        ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &size);
        const int own = connectNow(address);
        Program stranger(true, [&](int stop, int report) {
            const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const bool made = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeOf(address)) == 0;
            (void)::write(report, made ? "c" : "x", 1);
            pollfd asked{stop, POLLIN, 0};
            ::poll(&asked, 1, 120000);
        });
        ASSERT_EQ(stranger.heard(1), "c");
        std::vector<uid_t> owners{::geteuid(), kNobody};
        int mapped = -1;
        if (family == AF_INET && hasIpv6Loopback()) {
            mapped = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const int only = 0;
            ::setsockopt(mapped, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
            sockaddr_in6 to{};
            to.sin6_family = AF_INET6;
            to.sin6_port = reinterpret_cast<sockaddr_in&>(address).sin_port;
            ::inet_pton(AF_INET6, "::ffff:127.0.0.1", &to.sin6_addr);
            ASSERT_EQ(::connect(mapped, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
            owners.push_back(::geteuid());
        }
        for (const uid_t expected : owners) {
            const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            ASSERT_GE(fd, 0);
            const std::optional<uid_t> told = loopbackPeerUser(fd);
            const std::optional<uid_t> fromProc = loopbackPeerUserFromProc(fd);
            // Accepted in the order they connected: the user's own client first.
            EXPECT_EQ(told, std::optional<uid_t>(expected));
            EXPECT_EQ(fromProc, std::optional<uid_t>(expected));
            if (expected == kNobody) {
                stranger.end();
                EXPECT_EQ(loopbackPeerUser(fd), std::nullopt);
                EXPECT_EQ(loopbackPeerUserFromProc(fd), std::nullopt);
            }
            ::close(fd);
        }
        ::close(own);
        if (mapped >= 0) ::close(mapped);
        ::close(listening);
    }
}

// Another user's client keeps 100 connections sending a head it never ends, and connects anew
// whenever one is ended, while Browse shows a page of a new site with 100 pictures of its own
// and 300 from outside it (each from a host of its own): every picture shows, and the kernel
// told the owner of every connection.
TEST_F(ShownServerTest, AnotherUsersReconnectingFloodLeavesEveryPictureOfABrowsePageShowing) {
    SKIP_UNLESS_ROOT();
    const QString path = writeAlbum("flooded", 100, 300);
    const QUrl url = localPageUrl(path);
    const std::vector<sockaddr_storage> addresses = serverAddresses(url);
    const QByteArray unfinished = "GET / HTTP/1.1\r\nHost: ";
    const long procReads = loopbackProcReads();
    Program stranger(true, [&](int stop, int report) { flood(stop, report, addresses, 100 / int(addresses.size()), unfinished); });
    ASSERT_TRUE(stranger.started());
    ASSERT_EQ(stranger.heard(1), "r") << "the flood never got going";
    WebBrowser browser;
    browser.resize(400, 300);
    browser.show();
    EXPECT_TRUE(loadIn(browser, path));
    const QString complete = "Array.from(document.images).filter(i => i.complete).length";
    EXPECT_TRUE(QTest::qWaitFor([&] { return run(browser.view(), complete).toInt() == 400; }, 120000));
    EXPECT_EQ(run(browser.view(), kPicturesShown).toInt(), 400);
    stranger.end();
    EXPECT_EQ(loopbackProcReads(), procReads);
}

// Each picture from outside the site is shown from a host of its own, asked for once: kept for a
// next request, their connections filled the server's few kept places, and it ended ones kept
// under the engine, which could be taking one that moment for its next picture (that picture,
// retried, then failed in the engine's check of where a file comes from).
TEST_F(ShownServerTest, PicturesFromOutsideTheSiteLeaveTheConnectionsTheEngineKeepsAlone) {
    const QString path = writeAlbum("kept", 20, 200);
    WebBrowser browser;
    browser.resize(400, 300);
    browser.show();
    const qsizetype endedBefore = shownServerKeptEnded();
    EXPECT_TRUE(loadIn(browser, path));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run(browser.view(), kPicturesShown).toInt() == 220; }, 120000));
    EXPECT_EQ(shownServerKeptEnded() - endedBefore, 0);
}

// Many clients answered at once, past the 16 connections kept for a next request: each gets its
// answer whole, however long it takes to read it.
TEST_F(ShownServerTest, AnswersOnTheirWayArriveWholeWhenManyClientsAreAnsweredAtOnce) {
    constexpr int kClients = 40;
    constexpr qsizetype kSize = 2 * 1024 * 1024;
    QByteArray bytes(kSize, 'x');
    bytes.back() = 'z';
    const QUrl url = localPageUrl(writeFile("site/big.bin", bytes));
    const QByteArray request = head(url);
    std::vector<int> clients;
    std::vector<QByteArray> got(kClients);
    std::vector<bool> ended(kClients, false);
    for (int i = 0; i < kClients; ++i) clients.push_back(connectTo(url));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const int fd : clients) {
                pollfd made{fd, POLLOUT, 0};
                if (::poll(&made, 1, 0) != 1) return false;
            }
            return true;
        },
        60000));
    for (const int fd : clients) ASSERT_EQ(::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
    const auto whole = [&](const QByteArray& answer) {
        const qsizetype at = answer.indexOf("\r\n\r\n");
        return at >= 0 && answer.size() - at - 4 >= kSize;
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            bool all = true;
            for (int i = 0; i < kClients; ++i) {
                char buffer[65536];
                ssize_t n;
                while (!ended[i] && (n = ::recv(clients[size_t(i)], buffer, sizeof buffer, MSG_DONTWAIT)) != 0) {
                    if (n < 0) {
                        ended[i] = errno != EAGAIN;
                        break;
                    }
                    got[size_t(i)].append(buffer, n);
                }
                if (n == 0) ended[i] = true;
                all = all && (ended[i] || whole(got[size_t(i)]));
            }
            return all;
        },
        120000));
    int cut = 0;
    for (int i = 0; i < kClients; ++i) {
        if (!got[size_t(i)].startsWith("HTTP/1.1 200 ") || !whole(got[size_t(i)]) || !got[size_t(i)].endsWith('z')) ++cut;
        ::close(clients[size_t(i)]);
    }
    EXPECT_EQ(cut, 0) << "of " << kClients << " answers came cut";
}

// The process's limit on open files lowered while it runs to 60 above what it holds, then a
// flood of the user's own connections (a program gone wrong) that never send a whole head: the
// server takes none of the files the engine needs, the program lives, and an edit typed in
// Design is saved.
TEST_F(ShownServerTest, UnderALoweredLimitOnOpenFilesAFloodLeavesTheEngineItsFilesAndADesignEditIsSaved) {
    writeFile("site/dot.png", kDot);
    const QString path = writeFile("site/page.htm", "");
    DhtmlEdit edit;
    edit.resize(400, 300);
    edit.show();
    edit.setDocumentHTML("<p id=p>Hello world</p><img id=i src=dot.png>");
    edit.setBaseURL(path);
    ASSERT_TRUE(waitDesignReady(edit, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run(edit.view(), "document.getElementById('i').complete").toBool(); }, 60000));
    const QUrl url = designFolderUrl(path);
    const std::vector<sockaddr_storage> addresses = serverAddresses(url);

    OpenFileLimit limit;
    const long spare = spareOpenFiles();
    ASSERT_GT(spare, 60);
    struct rlimit lowered = limit.old;
    lowered.rlim_cur = limit.old.rlim_cur - rlim_t(spare - 60);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    long least = spareOpenFiles();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] { least = qMin(least, spareOpenFiles()); });
    look.start(1);
    Program own(false, [&](int stop, int report) { flood(stop, report, addresses, 100, "GET / HTTP/1.1\r\n"); });
    ASSERT_TRUE(own.started());
    EXPECT_EQ(own.heard(1), "r") << "the flood never got going";

    // A click into the paragraph's text, and words typed there.
    const QVariantList box = run(edit.view(), "(() => { const b = document.getElementById('p').getBoundingClientRect();"
                                              "return [b.left + 2, b.top + b.height / 2]; })()").toList();
    ASSERT_EQ(box.size(), 2);
    QWidget* input = edit.view()->focusProxy();
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
    QTest::keyClicks(input, "Typed ");
    EXPECT_TRUE(QTest::qWaitFor([&] { return currentHtml(edit).contains("Typed Hello world"); }, 60000));
    own.end();
    look.stop();
    QString error;
    const QString saved = workDir + "saved.htm";
    EXPECT_TRUE(writeFileAtomically(saved, edit.DocumentHTML().toUtf8(), &error)) << error.toStdString();
    EXPECT_TRUE(readFile(saved).contains("<p id=\"p\">Typed Hello world</p>")) << readFile(saved).toStdString();
    std::cout << "files to spare at the least while flooded: " << least << " of 60\n";
    EXPECT_GE(least, 30);
}

// An address typed for a page whose name is not UTF-8 names its bytes (caf%E9.html); Qt's local
// path of that address is the name of another page beside it.
TEST_F(ShownServerTest, ATypedAddressOfANameThatIsNotUtf8ShowsThatPage) {
    const QString latin = writeFile(pathFromNative("typed/caf\xe9.html"), "<p>latin</p>");
    writeFile(QString::fromUtf8("typed/caf\xef\xbf\xbd.html"), "<p>twin</p>");
    WebBrowser browser;
    browser.resize(400, 300);
    browser.show();
    ASSERT_TRUE(loadIn(browser, "file://" + QString::fromLatin1(nativePath(latin).toPercentEncoding("/"))));
    EXPECT_EQ(run(browser.view(), "document.body.textContent").toString(), "latin");
}

}  // namespace
}  // namespace kavrin::test
