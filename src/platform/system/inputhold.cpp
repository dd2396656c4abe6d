#include "platform/system/inputhold.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>

namespace kavrin {

namespace {
int holds = 0;
}  // namespace

InputHold::InputHold() {
    ++holds;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Seen before any object's own filters: input is judged before it reaches a window.
    app->installEventFilter(this);
    if (qobject_cast<QGuiApplication*>(app)) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        cursorPushed_ = true;
    }
}

InputHold::~InputHold() {
    --holds;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    if (cursorPushed_ && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

bool InputHold::active() { return holds > 0; }

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
    (void)watched;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken by the receiver, as a text field takes a key it types: no menu item or shortcut
        // runs, and the key itself is refused below.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::InputMethod:
        event->ignore();
        return true;
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseMove:
        // The pointer may move about (hover, the busy pointer); a drag with a button down may not.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) return false;
        event->ignore();
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Ignored, the drop is refused: the other program keeps what it offered.
        event->ignore();
        return true;
    default:
        return false;
    }
}

}  // namespace kavrin
