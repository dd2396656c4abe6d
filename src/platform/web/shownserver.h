#pragma once
// The program's server on the loopback address, over HTTP, under names of the form
// "<label>.localhost": to the engine each label is a web origin of its own. A label is either a
// site's (webviews.cpp: the pages Browse, the previews and printing show, with what of their
// site they load), or a file a site's page may show but no script of it may read: for the
// latter the engine's network stack applies the web's rules across origins to what a site's
// page loads from there: a picture taints a canvas, a style sheet's rules and a script's errors
// are hidden, a frame is opaque, and a fetch or a module finds no leave to share (no CORS headers
// are ever sent). Files go out in pieces as the connection takes them, never read whole.
//
// Only this program's own engine is answered. The server holds its port on both loopback
// addresses, 127.0.0.1 and ::1, where the engine may look for "<label>.localhost": nobody else
// listens there to be sent what the engine asks. Anything of this user's may connect; another
// user's connection is closed before anything of it is read, and takes no place
// (loopbacklistener.h). A label can reach others (a page's referrer, a frame's ancestors, the
// engine's messages), so a label is no key: every request must carry this run's pass, a header
// with a secret drawn at random when the server starts, which the engine's request guards add to
// the requests they let through (webviews.cpp) and which appears in no address, page or message.
// A connection whose request lacks it is closed unanswered, whatever label it names.
#include <QByteArray>
#include <QtGlobal>
#include <QString>
#include <QUrl>

#include <functional>

namespace kavrin {

struct ShownAnswer {
    QString file;     // the file to send (a path siteFile or displayFile gave), or
    QByteArray type;  // its content type
    QUrl redirect;    // where the file asked for is shown instead; neither: not found
    bool own = false; // a file of the site the label names, sent as a site's own server sends it
    QByteArray sharedWith;  // the one origin besides the label's own that may read it, if any
    // Nothing more will be asked of the label (a picture shown from a host of its own): its
    // connection is not kept for a next request.
    bool alone = false;
};

// Decides what a request for `path` (absolute, clean) under `label` gets; `foreign` when the
// engine says a page of another origin asks for it other than as a page of its own (a picture,
// a frame, a script). Called on this thread.
using ShownDecider = std::function<ShownAnswer(const QString& label, const QString& path, bool foreign)>;

// Starts the server on first use (with `decide`); the address at which `label` shows `path`.
// Empty when the server can hold no port (another user may hold them all): it tries again at
// the next call.
QUrl shownFileUrl(const QString& label, const QString& path, const ShownDecider& decide);
// Why a page cannot be shown from the server now, in plain words; "" when it can.
QString shownServerTrouble();
// The label of an address of the server, else "".
QString shownLabel(const QUrl& url);

// The header a request must carry to be answered: its name and this run's secret value. For the
// engine's request guards (and tests that speak to the server themselves).
struct ShownPass {
    QByteArray name;
    QByteArray value;
};
const ShownPass& shownServerPass();
// The connections the server holds now, of whatever kind (for tests).
qsizetype shownServerConnections();
// The connections kept for a next request that the server has ended to keep no more of them
// (for tests).
qsizetype shownServerKeptEnded();

}  // namespace kavrin
