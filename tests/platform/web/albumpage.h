#pragma once
// What the views' server tests share: an album page of one-pixel pictures, and looking into a
// view while it loads them.
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <sys/resource.h>

#include "fixture.h"
#include "platform/web/webbrowser.h"

namespace kavrin::test {

inline const QByteArray kDot = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42m"
                                                      "P8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");

// How many of a view's pictures have come and show what they hold.
inline const QString kPicturesShown =
    "Array.from(document.images).filter(i => i.complete && i.naturalWidth === 1).length";

class AlbumTest : public KavrinTest {
protected:
    // A page of `folder`/site with `own` pictures of its site, then `outside` pictures beside it
    // in `folder`/outside (each shown from a host of its own, so each a connection of its own);
    // its path.
    QString writeAlbum(const QString& folder, int own, int outside) {
        QByteArray album = "<p id=t>album</p>";
        for (int i = 0; i < own; ++i) {
            writeFile(QString("%1/site/p%2.png").arg(folder).arg(i), kDot);
            album += QString("<img src=\"p%1.png\">").arg(i).toUtf8();
        }
        for (int i = 0; i < outside; ++i) {
            writeFile(QString("%1/outside/q%2.png").arg(folder).arg(i), kDot);
            album += QString("<img src=\"../outside/q%1.png\">").arg(i).toUtf8();
        }
        return writeFile(folder + "/site/album.htm", album);
    }
};

// The process's limit on open files, put back as it was when the test ends.
struct OpenFileLimit {
    rlimit old{};
    OpenFileLimit() { ::getrlimit(RLIMIT_NOFILE, &old); }
    ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &old); }
};

inline QVariant run(QWebEngineView* view, const QString& script) {
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
    return result;
}

inline bool loadIn(WebBrowser& browser, const QString& path) {
    QSignalSpy loaded(browser.view(), &QWebEngineView::loadFinished);
    browser.Navigate2(path);
    return loaded.wait(120000);
}

}  // namespace kavrin::test
