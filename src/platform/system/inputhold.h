#pragma once
// Holding the user interface while the program works: for as long as an InputHold lives, the
// user's keys, clicks, wheel turns, drags, touches and input-method text reach none of the windows
// that were open when it began, and are dropped rather than kept for later, so nothing typed
// meanwhile lands anywhere once the work is done. A window that opens after the hold began (a
// message box, a question, a page's alert) takes its input as usual: it would otherwise wait for
// an answer nobody can give. Paints, timers and the program's own events go on, so work done one
// piece per turn of the event loop keeps the screen up to date; the pointer shows that the
// program is busy. Closing a window (its close button is the window manager's) is left to the
// window: Qt cannot tell that request from the program's own close, and the window knows what it
// holds.
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace kavrin {

class InputHold : public QObject {
public:
    InputHold();
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    // Whether one is in force.
    static bool active();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether input meant for `receiver` is refused: it belongs to a window that was open when
    // the hold began, or to nothing that tells.
    bool holds(QObject* receiver) const;
    bool heldWindow(const QWindow* window) const;
    bool heldWidget(const QWidget* window) const;

    bool cursorPushed_ = false;
    QList<QPointer<QWidget>> widgets_;
    QList<QPointer<QWindow>> windows_;
};

}  // namespace kavrin
