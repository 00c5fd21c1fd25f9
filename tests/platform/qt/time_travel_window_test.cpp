// Time travel in the desktop program: Control > Undo named after the change it takes back,
// Shift+End held at the screen running the machine backwards with the status line telling how
// far, and the debugger window's Step back and Run back with Keep history ticked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include "cpu/z80.h"
#include "host/menu/menu_commands.h"
#include "platform/qt/desktop_program.h"
#include "x07/machine.h"

namespace {

// Builds the program in an empty folder, so the machine runs without firmware images. The tests
// compare whole machine states, not text on the screen.
class TimeTravelWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        program = std::make_unique<DESKTOP_PROGRAM>(dir.path().toStdString() + "/");
        program->session.loop.start();
    }
    // One round of the main loop: messages, then a frame unless the machine is held.
    void round() {
        // The frame goes through the main loop, not straight to the machine, and is left out while
        // the loop is held, for example by the debugger. Messages are handled again afterwards so
        // the window shows what the frame changed.
        program->window.handle_messages();
        if (!program->session.loop.held()) program->session.loop.run_frame();
        program->window.handle_messages();
    }
    // Announces the menu before searching it, which brings texts and enabled states up to date.
    // Call it again after each change rather than keep an old answer.
    QAction* control_item(int32_t id) {
        QMenu* menu = program->window.popup_menu(menu_position::control);
        emit menu->aboutToShow();
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->data().toInt() == id) return action;
        return nullptr;
    }
    // The label must match in full, so "Step" does not find "Step back". Gives null when no button
    // has it.
    QPushButton* debugger_button(const char* label) {
        for (QPushButton* b : program->debugger_window->findChildren<QPushButton*>())
            if (b->text() == label) return b;
        return nullptr;
    }
    // Equal bytes are the test's measure for being back at the same moment.
    std::vector<uint8_t> state() { return program->session.state_bytes(); }
    Z80& cpu() { return *program->session.host->machine->cpu; }

    QTemporaryDir dir;
    std::unique_ptr<DESKTOP_PROGRAM> program;
};

// Follows the one menu item through its states: greyed, "Undo Reset", and after use "Redo Reset".
TEST_F(TimeTravelWindow, ControlUndoTakesBackAResetAndSaysWhichChange) {
    for (int i = 0; i < 10; ++i)
        round();
    QAction* undo = control_item(command::undo);
    ASSERT_NE(undo, nullptr);
    // Running frames alone leaves nothing to undo; it takes a change such as the reset.
    EXPECT_FALSE(undo->isEnabled());
    const std::vector<uint8_t> before = state();
    control_item(command::reset)->trigger();
    EXPECT_EQ(control_item(command::undo)->text().toStdString(), "Undo Reset");
    EXPECT_TRUE(control_item(command::undo)->isEnabled());
    control_item(command::undo)->trigger();
    // No frame has run since the copy, so undoing must give back exactly the state before the
    // reset.
    EXPECT_EQ(state(), before);
    EXPECT_EQ(control_item(command::undo)->text().toStdString(), "Redo Reset");
    program->window.handle_messages();
    EXPECT_NE(program->window.status().find("Undone: Reset"), std::string::npos)
        << program->window.status();
    EXPECT_FALSE(control_item(command::input_stop)->isEnabled());
    EXPECT_TRUE(control_item(command::input_record)->isEnabled());
}

TEST_F(TimeTravelWindow, ShiftEndHeldAtTheScreenRunsTheMachineBackwards) {
    // states[0] is the start and states[n] the machine after n rounds, so states[60] is the
    // present when the key goes down.
    std::vector<std::vector<uint8_t>> states{state()};
    for (int f = 0; f < 60; ++f) {
        round();
        states.push_back(state());
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ShiftModifier);
    QApplication::sendEvent(program->window.view(), &press);
    // Three rounds with the key held go back 12 frames, 4 a round: from 60 to 48. At 60 frames a
    // second that is the 0.2 s in the status line.
    for (int i = 0; i < 3; ++i)
        round();
    EXPECT_EQ(state(), states[48]);
    EXPECT_NE(program->window.status().find("Rewind -0.2 s"), std::string::npos)
        << program->window.status();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ShiftModifier);
    QApplication::sendEvent(program->window.view(), &release);
    // With the key up this round runs forward again, so the state moves on from states[48] and the
    // rewind text goes.
    round();
    EXPECT_EQ(program->window.status().find("Rewind"), std::string::npos);
    EXPECT_NE(state(), states[48]);
}

// Stops at a breakpoint, goes one instruction on and back, then runs to the next stop and back,
// comparing the full state with the first stop each time.
TEST_F(TimeTravelWindow, TheDebuggerWindowStepsBackAndRunsBackToTheLastStop) {
    run_command(command::debugger, program->session);
    ASSERT_TRUE(program->debugger_window);
    QCheckBox* history = nullptr;
    for (QCheckBox* box : program->debugger_window->findChildren<QCheckBox*>())
        if (box->text() == "Keep history") history = box;
    ASSERT_NE(history, nullptr);
    // Ticked before the machine runs, since going back depends on history kept on the way.
    history->setChecked(true);
    // Without images the boot fill jumps to 0xC3C3, whose RST 38h leads back into the fill.
    BREAKPOINT b;
    b.address = 0xC3C3;
    program->debugger_window->debugger().add_breakpoint(b);
    // The breakpoint is reached within this one frame, which leaves the loop held by the debugger.
    round();
    ASSERT_TRUE(program->session.loop.held(HOLD::debugger));
    const std::vector<uint8_t> at_break = state();
    EXPECT_TRUE(debugger_button("Step back")->isEnabled());

    // A step is carried out by the next round. RST 38h jumps to address 0x0038, which shows that
    // exactly one instruction ran.
    debugger_button("Step")->click();
    round();
    EXPECT_EQ(cpu().PC, 0x0038);
    // Going back takes effect within the click, so no round is needed before the checks.
    debugger_button("Step back")->click();
    EXPECT_TRUE(program->session.loop.held(HOLD::debugger));
    EXPECT_EQ(cpu().PC, 0xC3C3);
    EXPECT_EQ(state(), at_break);

    debugger_button("Run")->click();
    round();
    ASSERT_TRUE(program->session.loop.held(HOLD::debugger));
    // The second stop is at the same breakpoint but later. If its state were equal to the first,
    // the check on Run back could pass without anything having moved.
    EXPECT_NE(state(), at_break);
    debugger_button("Run back")->click();
    EXPECT_TRUE(program->session.loop.held(HOLD::debugger));
    EXPECT_EQ(state(), at_break);
    EXPECT_EQ(program->debugger_window->debugger().last_stop().text(), "breakpoint 1 at 0xC3C3");
}

} // namespace
