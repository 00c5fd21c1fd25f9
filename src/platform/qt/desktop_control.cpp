#include "platform/qt/desktop_program.h"

#include <QTimer>

#include "host/capture/screenshot.h"
#include "x07/machine.h"

bool DESKTOP_PROGRAM::listen_for_control(int port, std::string& error) {
    control_target.find_debugger = [this]() -> DEBUGGER* {
        return debugger_window ? &debugger_window->debugger() : nullptr;
    };
    control_target.write_screenshot = [this](const std::string& path, int scale,
                                             std::string& failure) {
        session.host->machine->draw_screen();
        return ::save_screenshot(session.host->bitmap(), scale, path, failure);
    };
    // The answer to "quit" goes out first: the server is inside its client's read.
    control_target.on_quit = [this] { QTimer::singleShot(0, &window, [this] { close(); }); };
    control_server = std::make_unique<CONTROL_SERVER>(control_target);
    if (control_server->listen(port, error)) return true;
    control_server.reset();
    return false;
}
