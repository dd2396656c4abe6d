// A page opened from the web, in Browse and Design on the real web engine: its markup, written
// by its server, names files of the user's home, and the page learns none of them.
#include <memory>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "designwait.h"
#include "designpage.h"
#include "mainwindow_fixture.h"
#include "tools/frmOpenFromWeb.h"

namespace kavrin::test {
namespace {


const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");

// Answers each GET by its path from a fixed set, closing the connection after; else 404.
class WebServer : public QObject {
public:
    WebServer() {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address(const QString& path) const {
        return "http://127.0.0.1:" + QString::number(server_.serverPort()) + path;
    }
    QMap<QByteArray, QPair<QByteArray, QByteArray>> files;  // path: type, body

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray path = buffer.left(end).split(' ').value(1);
        buffers_.remove(socket);
        const auto it = files.constFind(path);
        const QByteArray status = it == files.cend() ? "404 Not Found" : "200 OK";
        const QByteArray body = it == files.cend() ? QByteArray() : it->second;
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + (it == files.cend() ? "text/plain" : it->first) +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

class FromWebTest : public DesignPageTest {
protected:
    void SetUp() override {
        DesignPageTest::SetUp();
        // What a person keeps in the home folder.
        auto put = [this](const QString& name, const QByteArray& bytes) {
            QDir().mkpath(QFileInfo(homeDir + name).path());
            QFile file(homeDir + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        put("app/config.js", "var API_KEY = 'SECRET-KEY'; var DB_PASSWORD = 'SECRET-PW';");
        put("app/site.css", "#probe { color: rgb(1, 2, 3); } #probe::after { content: 'SECRET'; }");
        put("app/pic.png", kPng);
        put("Documents/taxes.htm", "<p>SECRET</p>");
        web.files["/web.png"] = {"image/png", kPng};
        web.files["/page"] = {"text/html; charset=utf-8", probePage()};
    }

    // The page its server wrote: it names the decoys by their absolute paths, and as paths
    // relative to where a page of no folder is shown, and reports in its title what it learnt.
    QByteArray probePage() const {
        const QByteArray home = homeDir.toUtf8();
        // Found from the design view's address of a page of no folder, below its site's name.
        const QByteArray up = ".." + home;
        QByteArray page = "<html><head><title>page</title>\n";
        for (const QByteArray& at : {home, up}) {
            page += "<link rel=stylesheet href=\"" + at + "app/site.css\">\n";
            page += "<script src=\"" + at + "app/config.js\"></script>\n";
        }
        page += "</head><body><p id=probe>probe</p><pre id=results></pre>\n"
                "<img id=pic src=\"" + home + "app/pic.png\"><img id=picUp src=\"" + up + "app/pic.png\">\n"
                "<img id=web src=\"" + web.address("/web.png").toUtf8() + "\">\n"
                "<script>const seen = {};</script>\n";
        for (const auto& [id, at] : {std::pair<QByteArray, QByteArray>{"object", home + "Documents/taxes.htm"},
                                          {"missing", home + "Documents/none.htm"}})
            page += "<object id=" + id + " type=text/html data=\"" + at + "\" onload=\"seen." + id +
                    " = 'load'\" onerror=\"seen." + id + " = 'error'\"></object>\n";
        page += "<script>window.onload = () => { const p = document.getElementById('probe');\n"
                "  const R = { key: typeof API_KEY === 'undefined' ? 'none' : API_KEY,\n"
                "    color: getComputedStyle(p).color, after: getComputedStyle(p, '::after').content,\n"
                "    pic: document.getElementById('pic').naturalWidth, picUp: document.getElementById('picUp').naturalWidth,\n"
                "    web: document.getElementById('web').naturalWidth,\n"
                "    object: String(seen.object), missing: String(seen.missing) };\n"
                "  document.getElementById('results').textContent = JSON.stringify(R); document.title = 'probed'; };\n"
                "</script></body></html>\n";
        return page;
    }

    DocumentWindow* openFromWeb(const QString& address) {
        expectModal("frmOpenFromWeb", [address](Form& form) {
            auto& dialog = static_cast<frmOpenFromWeb&>(form);
            dialog.cboUrl->setEditText(address);
            dialog.cmdOk->click();
        });
        mainWindow->mnuFileOpenFromWeb->trigger();
        DocumentWindow* doc = activeDocument();
        EXPECT_TRUE(doc && doc->hasViews() && doc->txtMain->text().contains("probe"));
        return doc;
    }

    static void view(DocumentWindow* doc, int tab) {
        doc->tbsMain->setCurrentIndex(tab);
        EXPECT_TRUE(QTest::qWaitFor([&] { return doc->mode == tab; }, kWait)) << "the view did not change";
    }

    static QVariant js(QWebEngineView* view, const QString& script) {
        auto answer = std::make_shared<std::optional<QVariant>>();
        view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                    [answer](const QVariant& v) { *answer = v; });
        (void)QTest::qWaitFor([&] { return answer->has_value(); }, kWait);
        return answer->value_or(QVariant());
    }

    // What the page's own script learnt in Browse.
    static QVariantMap browsed(DocumentWindow* doc) {
        QWebEngineView* page = doc->webBrowser->view();
        QSignalSpy finished(page, &QWebEngineView::loadFinished);
        QSignalSpy titled(page, &QWebEngineView::titleChanged);
        view(doc, 1);
        // The page shown before may still be there, with its title, until the new one has come.
        if (!finished.count() && !finished.wait(4 * kWait)) return {};
        while (page->title() != "probed")
            if (!titled.wait(4 * kWait)) return {};
        const QString text = js(page, "document.getElementById('results').textContent").toString();
        return QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
    }

    // What Design shows, once every picture has loaded or failed.
    static QVariantMap designed(DocumentWindow* doc) {
        view(doc, 2);
        if (!waitDesignReady(*doc->dhtm, kWait)) return {};
        QWebEngineView* page = doc->dhtm->view();
        if (!QTest::qWaitFor([&] { return js(page, "[...document.images].every(i => i.complete)"
                                                   " && document.getElementById('web').naturalWidth == 1").toBool(); },
                             kWait))
            return {};
        return js(page, "(() => { const p = document.getElementById('probe'); return {\n"
                        "  color: getComputedStyle(p).color, after: getComputedStyle(p, '::after').content,\n"
                        "  pic: document.getElementById('pic').naturalWidth, picUp: document.getElementById('picUp').naturalWidth }; })()")
            .toMap();
    }

    WebServer web;
};

// The page's script learns neither the script's secrets, nor the style sheet's rules, nor the
// picture's size, nor whether a document exists; it still shows the pictures of its own server.
// Design shows it the same way. Saved under a name of the user's, it is the user's page, which
// shows what it names.
TEST_F(FromWebTest, APageFromTheWebIsShownNothingOfTheUsersDiskUntilSavedUnderAName) {
    DocumentWindow* doc = openFromWeb(web.address("/page"));
    ASSERT_NE(doc, nullptr);

    const QVariantMap browse = browsed(doc);
    ASSERT_FALSE(browse.isEmpty()) << "the page never reported";
    EXPECT_EQ(browse.value("web").toInt(), 1) << "the page's own server's picture shows";
    EXPECT_EQ(browse.value("key").toString(), "none");
    EXPECT_EQ(browse.value("color").toString(), "rgb(0, 0, 0)");
    EXPECT_EQ(browse.value("after").toString(), "none");
    EXPECT_EQ(browse.value("pic").toInt(), 0);
    EXPECT_EQ(browse.value("picUp").toInt(), 0);
    EXPECT_EQ(browse.value("object"), browse.value("missing")) << "a file there reads as one missing";

    const QVariantMap design = designed(doc);
    ASSERT_FALSE(design.isEmpty()) << "Design never showed the page";
    EXPECT_EQ(design.value("color").toString(), "rgb(0, 0, 0)");
    EXPECT_EQ(design.value("after").toString(), "none");
    EXPECT_EQ(design.value("pic").toInt(), 0);
    EXPECT_EQ(design.value("picUp").toInt(), 0);

    // Saved among the user's files, it is shown as any page of theirs: what it names outside its
    // folder shows, for display.
    view(doc, 0);
    QDir().mkpath(workDir + "mine");
    expectSave(workDir + "mine/page.htm");
    mainWindow->mnuFileSaveAs->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->filePath == workDir + "mine/page.htm"; }, kWait));
    const QVariantMap saved = browsed(doc);
    ASSERT_FALSE(saved.isEmpty()) << "the saved page never reported";
    EXPECT_EQ(saved.value("pic").toInt(), 1);
}

// An untitled page's copy for Browse is one file that every untitled document writes over. A
// page from the web that frames its own address (spelt with a slash doubled: the engine loads no
// frame of its own page's very address) reads nothing another document shown since has written.
TEST_F(FromWebTest, APageFromTheWebReadsNoOtherDocumentsCopyThroughItsOwnAddress) {
    web.files["/poll"] = {"text/html", "<html><head><title>page</title></head><body><script>\n"
                                       "let polls = 0;\n"
                                       "function poll() { const f = document.createElement('iframe');\n"
                                       "  f.onload = () => { let t = ''; try { t = f.contentDocument.body.textContent; }\n"
                                       "    catch (e) { t = 'opaque'; } f.remove();\n"
                                       "    document.title = 'polled ' + ++polls + (t.includes('USERS-' + 'DRAFT') ? ' leaked' : ' none'); };\n"
                                       "  f.src = location.pathname.replace(/\\/([^/]*)$/, '//$1'); document.body.appendChild(f); }\n"
                                       "</script><p>probe</p></body></html>"};
    DocumentWindow* fromWeb = openFromWeb(web.address("/poll"));
    ASSERT_NE(fromWeb, nullptr);
    QWebEngineView* page = fromWeb->webBrowser->view();
    QSignalSpy shown(page, &QWebEngineView::loadFinished);
    view(fromWeb, 1);
    ASSERT_TRUE(shown.wait(kWait) || shown.count() > 0);
    // The page frames its own address once more (as its script could at any time).
    int polls = 0;
    auto poll = [&] {
        const QString done = "polled " + QString::number(++polls);
        page->page()->runJavaScript("poll()");
        return QTest::qWaitFor([&] { return page->title().startsWith(done); }, kWait);
    };
    ASSERT_TRUE(poll()) << "the page never framed itself";
    EXPECT_EQ(page->title(), "polled 1 none");

    newDocument();
    DocumentWindow* draft = activeDocument();
    ASSERT_NE(draft, fromWeb);
    draft->txtMain->setText("<p>USERS-DRAFT</p>");
    QSignalSpy loaded(draft->webBrowser->view(), &QWebEngineView::loadFinished);
    view(draft, 1);
    ASSERT_TRUE(loaded.wait(kWait) || loaded.count() > 0);
    ASSERT_TRUE(poll()) << "the page never framed itself again";
    EXPECT_EQ(page->title(), "polled 2 none");
}

}  // namespace
}  // namespace kavrin::test
