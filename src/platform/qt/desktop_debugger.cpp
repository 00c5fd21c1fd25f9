#include "platform/qt/desktop_program.h"

#include <QTimer>

#include "x07/machine.h"

void DESKTOP_PROGRAM::open_debugger() {
    if (!debugger_window) {
        debugger_window = std::make_unique<DEBUGGER_WINDOW>(*session.host->machine);
        debugger_window->held = [this](bool stopped) {
            session.loop.hold(HOLD::debugger, stopped);
        };
        debugger_window->closed = [this] {
            // The window goes once its close event is over; the machine runs on unwatched.
            QTimer::singleShot(0, &window, [this] {
                debugger_window.reset();
                session.loop.hold(HOLD::debugger, false);
            });
        };
    }
    debugger_window->show_beside(&window);
}
