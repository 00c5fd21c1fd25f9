/*
 * Reads the command line, checks for a display, creates the Qt application and the
 * DESKTOP_PROGRAM, applies the options for this run and enters the main loop. Help and version
 * return 0 before Qt is started; bad arguments, no display or a control port that cannot be opened
 * return 2.
 */
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "common/version.h"
#include "host/host.h"
#include "platform/qt/command_line.h"
#include "platform/qt/desktop_program.h"
#include "platform/qt/termination.h"

namespace {

// Qt ends the program when its window system cannot be reached; say why and exit non-zero.
void message_handler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "x07: cannot open a display for the window\n");
        // Ends at once, without destructors or exit handlers; if the handler returned, Qt would
        // abort the program itself.
        std::_Exit(2);
    }
}

bool display_expected() {
    // QT_QPA_PLATFORM counts too, since it can choose a Qt platform that needs no display server.
    // A variable set to nothing counts as unset.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const COMMAND_LINE line = read_command_line(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case COMMAND_LINE::help: std::fputs(usage_text, stdout); return 0;
    case COMMAND_LINE::version: std::printf("x07 %s\n", program_version); return 0;
    case COMMAND_LINE::bad: std::fprintf(stderr, "x07: %s\n", line.error.c_str()); return 2;
    case COMMAND_LINE::run: break;
    }
    if (!display_expected()) {
        std::fprintf(stderr, "x07: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return 2;
    }
    const int termination = block_termination_signals();
    qInstallMessageHandler(message_handler);
    // Qt sees only the program name: every argument is ours.
    int qt_argc = 1;
    // QApplication keeps a reference to qt_argc, which must therefore live as long as it does.
    QApplication application(qt_argc, argv);
    QApplication::setWindowIcon(QIcon(":/x07.png"));
    FOLDERS folders = find_folders(executable_directory());
    // Replaces the whole list of image folders, and must come before the program is constructed,
    // which starts the machine with them.
    if (!line.rom_dir.empty()) folders.images = {line.rom_dir};
    DESKTOP_PROGRAM program(folders);
    on_termination_signal(termination, &program.window, [&program] { program.close(); });
    // Negative means no port was asked for; 0 is a real request, for a free port.
    if (line.control_port >= 0) {
        std::string error;
        if (!program.listen_for_control(line.control_port, error)) {
            std::fprintf(stderr, "x07: %s\n", error.c_str());
            return 2;
        }
    }
    if (line.cpu_speed >= 0) program.session.set_speed_for_this_run(line.cpu_speed);
    // The constructor has already resumed any kept machine, so the state is loaded over that one;
    // the tape and the text then go to the machine as loaded.
    if (!line.state.empty()) program.session.load_state_file(line.state);
    if (!line.tape.empty()) play_tape_file(program.session, line.tape);
    if (!line.text.empty()) program.session.type_text_file(line.text);
    program.run();
    return 0;
}
