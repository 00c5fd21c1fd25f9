/*
 * Connects the control server to the running session and asks the user for a binary and its load
 * address. listen_for_control sets the callbacks of control_target before it creates the server
 * that takes it, and they reach the debugger, the display and the window through this program.
 * choose_binary only gathers its two answers.
 */
#include "platform/qt/desktop_program.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QTimer>

#include "host/capture/screenshot.h"
#include "x07/machine.h"

bool DESKTOP_PROGRAM::listen_for_control(int port, std::string& error) {
    // Looked up at each call, because the debugger's window comes and goes; null while there is
    // none.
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

std::optional<FRONT::BINARY_CHOICE> DESKTOP_PROGRAM::choose_binary() {
    QString path = QFileDialog::getOpenFileName(&window, "Load binary", QString(),
                                                "Binary files (*.bin);;All Files (*)");
    if (path.isEmpty()) return std::nullopt;
    bool ok = false;
    QString address = QInputDialog::getText(
        &window, "Load binary",
        "Address in hex (RAM: 0000 to 5FFF, 8000 to 97FF):", QLineEdit::Normal, "4000", &ok);
    if (!ok) return std::nullopt;
    // The address stays text: " 4000 " becomes "4000", with neither digits nor range checked yet.
    return BINARY_CHOICE{path.toStdString(), address.trimmed().toStdString()};
}
