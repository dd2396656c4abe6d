#pragma once
// Holding the user interface while the program works: for as long as an InputHold lives, the
// user's keys, clicks, wheel turns, drags, touches and input-method text reach no window, and
// are dropped rather than kept for later, so nothing typed meanwhile lands anywhere once the
// work is done. Paints, timers and the program's own events go on, so work done one piece per
// turn of the event loop keeps the screen up to date; the pointer shows that the program is
// busy. Closing a window (its close button is the window manager's) is left to the window: Qt
// cannot tell that request from the program's own close, and the window knows what it holds.
#include <QObject>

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
    bool cursorPushed_ = false;
};

}  // namespace kavrin
