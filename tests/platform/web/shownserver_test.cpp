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
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <vector>

#include "designwait.h"
#include "fixture.h"
#include "platform/files/filenames.h"
#include "platform/files/textfile.h"
#include "platform/web/dhtmledit.h"
#include "platform/web/shownserver.h"
#include "platform/web/webbrowser.h"
#include "platform/web/webviews.h"

namespace kavrin::test {
namespace {

class ShownServerTest : public KavrinTest {};

const QByteArray kDot = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42m"
                                               "P8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");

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

QVariant run(QWebEngineView* view, const QString& script) {
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
    return result;
}

bool loadIn(WebBrowser& browser, const QString& path) {
    QSignalSpy loaded(browser.view(), &QWebEngineView::loadFinished);
    browser.Navigate2(path);
    return loaded.wait(120000);
}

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
    const QString shown = "Array.from(document.images).filter(i => i.complete && i.naturalWidth === 1).length";
    EXPECT_TRUE(QTest::qWaitFor([&] { return run(browser.view(), shown).toInt() == 50; }, 120000));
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
