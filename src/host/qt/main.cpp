/*
 * Starts the desktop program: without a display setting it exits with code 2, otherwise it takes
 * the termination signals, sets up Qt, and runs DESKTOP_PROGRAM until it returns. The message
 * handler goes in before QApplication is constructed, because that constructor is where an
 * unreachable window system becomes fatal.
 */
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "host/host.h"
#include "host/qt/desktop_program.h"
#include "host/qt/termination.h"

namespace {

// Qt ends the program when its window system cannot be reached; say why and exit non-zero.
void message_handler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "x07: cannot open a display for the window\n");
        std::_Exit(2);
    }
}

bool display_expected() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        // A variable that is set but empty counts as unset.
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (!display_expected()) {
        std::fprintf(stderr, "x07: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return 2;
    }
    const int termination = block_termination_signals();
    qInstallMessageHandler(message_handler);
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(":/x07.png"));
    DESKTOP_PROGRAM program(find_folders(executable_directory()));
    // The lambda holds program by reference, so it is registered only once program exists.
    on_termination_signal(termination, &program.window, [&program] { program.close(); });
    program.run();
    return 0;
}
