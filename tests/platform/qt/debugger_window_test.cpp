// The debugger's window in the desktop program: Tools > Debugger, stops holding the main loop,
// the step key, and closing the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include "cpu/z80.h"
#include "host/menu/menu_commands.h"
#include "platform/qt/desktop_program.h"
#include "x07/machine.h"

namespace {

class DebuggerWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        program = std::make_unique<DESKTOP_PROGRAM>(dir.path().toStdString() + "/");
    }
    // One round of the main loop: messages, then a frame unless the machine is held.
    void round() {
        program->window.handle_messages();
        if (!program->session.loop.held()) program->session.loop.run_frame();
        program->window.handle_messages();
    }
    Z80& cpu() { return *program->session.host->machine->cpu; }

    QTemporaryDir dir;
    std::unique_ptr<DESKTOP_PROGRAM> program;
};

TEST_F(DebuggerWindow, ABreakpointHoldsTheLoopAndF11StepsWhileTheWindowHasTheFocus) {
    run_command(command::debugger, program->session);
    ASSERT_TRUE(program->debugger_window);
    EXPECT_TRUE(program->debugger_window->isVisible());
    // Without images the boot fill jumps to 0xC3C3, where an empty ROM's 0xFF (RST 38h) leads
    // back into the fill.
    BREAKPOINT b;
    b.address = 0xC3C3;
    program->debugger_window->debugger().add_breakpoint(b);
    round();
    EXPECT_TRUE(program->session.loop.held(HOLD::debugger));
    EXPECT_EQ(program->window.windowTitle().toStdString(), "CANON X-07 - stopped");
    EXPECT_EQ(cpu().PC, 0xC3C3);

    // F11 at the screen is the machine's key; at the debugger's window it steps.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    QApplication::sendEvent(program->window.view(), &press);
    EXPECT_TRUE(program->session.loop.held(HOLD::debugger));
    QApplication::sendEvent(program->debugger_window.get(), &press);
    EXPECT_FALSE(program->session.loop.held(HOLD::debugger));
    round();
    EXPECT_TRUE(program->session.loop.held(HOLD::debugger));
    EXPECT_EQ(cpu().PC, 0x0038);

    for (QPushButton* button : program->debugger_window->findChildren<QPushButton*>())
        if (button->text() == "Run") button->click();
    EXPECT_FALSE(program->session.loop.held(HOLD::debugger));
    round();
    EXPECT_TRUE(program->session.loop.held(HOLD::debugger)); // round again to the breakpoint
    EXPECT_EQ(program->debugger_window->debugger().breakpoints()[0].hits, 2u);

    // Closing the window ends the debugging: the machine runs on, unwatched.
    program->debugger_window->close();
    program->window.handle_messages();
    EXPECT_FALSE(program->debugger_window);
    EXPECT_FALSE(program->session.loop.held());
    EXPECT_EQ(cpu().monitor, nullptr);
    round();
    EXPECT_FALSE(program->session.loop.held());
}

} // namespace
