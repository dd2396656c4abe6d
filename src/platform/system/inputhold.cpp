#include "platform/system/inputhold.h"

#include "platform/forms/eventwatcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace kavrin {

namespace {
int holdCount = 0;
}  // namespace

InputHold::InputHold() {
    ++holdCount;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Every window there is now, shown or not: a menu or a window that is hidden now and
    // shown by the program later is let go then (see the Show case below).
    if (qobject_cast<QApplication*>(app))
        for (QWidget* window : QApplication::topLevelWidgets()) widgets_ << window;
    if (qobject_cast<QGuiApplication*>(app))
        for (QWindow* window : QGuiApplication::topLevelWindows()) windows_ << window;
    // Seen before any object's own filters: input is judged before it reaches a window.
    app->installEventFilter(this);
    if (qobject_cast<QGuiApplication*>(app)) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        cursorPushed_ = true;
    }
}

InputHold::~InputHold() {
    --holdCount;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    if (cursorPushed_ && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

bool InputHold::active() { return holdCount > 0; }

bool InputHold::heldWindow(const QWindow* window) const {
    if (!window) return false;
    while (window->parent()) window = window->parent();
    for (const QPointer<QWindow>& held : windows_)
        if (held == window) return true;
    // A held window whose native window was made anew meanwhile (its flags changed) is held all
    // the same.
    for (const QPointer<QWidget>& held : widgets_)
        if (held && held->windowHandle() == window) return true;
    return false;
}

bool InputHold::heldWidget(const QWidget* window) const {
    for (const QPointer<QWidget>& held : widgets_)
        if (held == window) return true;
    return false;
}

bool InputHold::holds(QObject* receiver) const {
    // The receiver is found by its address: asking an object of the web engine what it is reads
    // as undefined behaviour (its classes carry no type information).
    if (QWidget* widget = watchedWidget(receiver)) return heldWidget(widget->window());
    if (QWindow* window = watchedWindow(receiver)) return heldWindow(window);
    // An action or a shortcut: it runs for the window that has the keyboard.
    const QWindow* focus = QGuiApplication::focusWindow();
    return !focus || heldWindow(focus);
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        // Opened by the program after the hold began (a question, a page's alert): it is the
        // user's to answer. The window manager's own showing (a window brought back from the
        // task bar) lets nothing go.
        if (!event->spontaneous()) {
            widgets_.removeIf([watched](const QPointer<QWidget>& held) { return held.data() == watched; });
            windows_.removeIf([watched](const QPointer<QWindow>& held) { return held.data() == watched; });
        }
        return false;
    case QEvent::ShortcutOverride:
        if (!holds(watched)) return false;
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
        if (!holds(watched)) return false;
        event->ignore();
        return true;
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseMove:
        // The pointer may move about (hover, the busy pointer); a drag with a button down may not.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton || !holds(watched)) return false;
        event->ignore();
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (!holds(watched)) return false;
        // Ignored, the drop is refused: the other program keeps what it offered.
        event->ignore();
        return true;
    default:
        return false;
    }
}

}  // namespace kavrin
