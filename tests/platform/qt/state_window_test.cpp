// Save states in the desktop program: the machine kept on exit, the quick slots on their keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/config.h"
#include "cpu/z80.h"
#include "host/menu/menu_commands.h"
#include "host/menu/menu_dispatch.h"
#include "platform/qt/desktop_program.h"
#include "x07/io.h"
#include "x07/machine.h"
#include "x07/memory.h"

namespace {

// Holds the folder but no program: the tests start several programs one after another on the same
// folder, and what one leaves on exit is what the next one finds.
class SavedMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The settings are global to the test process, so a test that switches one off must not
        // pass it on to the next.
        set_default_config();
        for (const char* name : {"BASIC.ROM", "TV.ROM", "APP.ROM", "FONT.ROM"})
            std::filesystem::copy_file(std::string(X07_FIRMWARE_DIR) + "/" + name, file(name));
    }
    void TearDown() override { QApplication::clipboard()->clear(); }

    std::string file(const char* name) const { return dir.path().toStdString() + "/" + name; }
    bool exists(const char* name) const { return std::filesystem::exists(file(name)); }
    // Builds a program on the shared folder and hands it to the caller. An earlier one has to be
    // ended and destroyed first for its saved machine to be there.
    std::unique_ptr<DESKTOP_PROGRAM> start() {
        return std::make_unique<DESKTOP_PROGRAM>(dir.path().toStdString() + "/");
    }
    static void frames(DESKTOP_PROGRAM& p, int n) {
        for (int i = 0; i < n; i++)
            p.session.host->run_frame();
    }
    // Types through the paste and lets the machine show it.
    static void type(DESKTOP_PROGRAM& p, const char* text) {
        // Runs frames until the paste has handed over its last character, then ten more so the
        // machine can take it in and show it.
        QApplication::clipboard()->setText(text);
        run_command(command::paste, p.session);
        while (p.session.host->pasting())
            p.session.host->run_frame();
        frames(p, 10);
    }
    // Looks for the text as consecutive bytes in the main RAM, so it suits words the BASIC keeps
    // as typed, such as those after REM.
    static bool ram_holds(DESKTOP_PROGRAM& p, const std::string& text) {
        const uint8_t* ram = p.session.host->machine->memory->main_ram;
        const uint8_t* end = ram + sizeof p.session.host->machine->memory->main_ram;
        return std::search(ram, end, text.begin(), text.end()) != end;
    }
    static std::vector<uint8_t> display(DESKTOP_PROGRAM& p) {
        const IO& io = *p.session.host->machine->io;
        return {io.display, io.display + sizeof io.display};
    }
    // The text of the message box the program shows over its window, or empty.
    static std::string message(DESKTOP_PROGRAM& p) {
        for (QMessageBox* box : p.window.findChildren<QMessageBox*>())
            if (box->isVisible()) return box->text().toStdString();
        return {};
    }
    // Sends press and release straight to the screen widget, with the same modifiers on both.
    static void key(DESKTOP_PROGRAM& p, int qt_key, Qt::KeyboardModifiers modifiers) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, qt_key, modifiers);
            QApplication::sendEvent(p.window.view(), &event);
        }
    }

    // Outlives the programs of a test and is removed with the fixture.
    QTemporaryDir dir;
};

// Three programs in a row: the first leaves its machine behind, the second resumes it and switches
// the keeping off, and the third has to start without it.
TEST_F(SavedMachine, TypedTextSurvivesClosingAndStartingAgain) {
    auto first = start();
    frames(*first, 30);
    type(*first, "10 REM KEPT ACROSS RUNS\r");
    ASSERT_TRUE(ram_holds(*first, "KEPT ACROSS RUNS"));
    // No frame runs between this copy and the exit, nor between the next start and its comparison,
    // so the displays must match exactly.
    const std::vector<uint8_t> screen = display(*first);
    run_command(command::exit_program, first->session);
    // Destroys the first program before the second is built on the same folder.
    first.reset();
    EXPECT_TRUE(exists("x07.state"));

    auto second = start();
    // An empty text means that the kept machine was resumed without complaint.
    EXPECT_EQ(message(*second), "");
    EXPECT_TRUE(ram_holds(*second, "KEPT ACROSS RUNS"));
    EXPECT_EQ(display(*second), screen);
    // Reset still resets: the kept machine is no way around it.
    run_command(command::reset, second->session);
    // A reset sets the program counter to 0, and no frame has run since to move it on.
    EXPECT_EQ(second->session.host->machine->cpu->PC, 0);

    // Switched off, the next start is a cold one.
    EXPECT_TRUE(second->session.menu_state().keep_machine);
    run_command(command::keep_machine, second->session);
    EXPECT_FALSE(second->session.menu_state().keep_machine);
    type(*second, "10 REM NOT KEPT\r");
    run_command(command::exit_program, second->session);
    second.reset();
    auto third = start();
    frames(*third, 30);
    // The 30 frames give a cold machine time to start; the text typed last must not have come back
    // with it.
    EXPECT_FALSE(ram_holds(*third, "NOT KEPT"));
    EXPECT_FALSE(third->session.menu_state().keep_machine);
}

// The file starts like a state but breaks off. The program must still start, report it, and move
// the file aside unchanged instead of deleting it.
TEST_F(SavedMachine, ADamagedKeptMachineIsSetAsideAndReported) {
    const std::string damaged = "X07STATE but no more";
    // The temporary stream closes at the end of the statement, so the program finds the whole
    // text.
    std::ofstream(file("x07.state"), std::ios::binary) << damaged;
    auto program = start();
    const std::string text = message(*program);
    EXPECT_NE(text.find("could not be resumed"), std::string::npos) << text;
    EXPECT_NE(text.find("x07-set-aside.state"), std::string::npos) << text;
    // Moved away, so the next start does not meet the same damaged file again.
    EXPECT_FALSE(exists("x07.state"));
    std::ifstream aside(file("x07-set-aside.state"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), damaged);
}

// Page Up saves slot 1 and Page Down loads it; with Shift the same keys act on slot 2.
TEST_F(SavedMachine, QuickSlotsSaveAndLoadOnTheirKeys) {
    auto program = start();
    frames(*program, 30);
    type(*program, "10 REM FIRST\r");
    key(*program, Qt::Key_PageUp, Qt::NoModifier);
    EXPECT_TRUE(exists("x07-slot1.state"));
    // Taken right after the save with no frame between, so this is the picture stored in the slot.
    const std::vector<uint8_t> screen = display(*program);
    // The same line number replaces the first text, so loading the slot has something visible to
    // take back.
    type(*program, "10 REM SECOND\r");
    ASSERT_TRUE(ram_holds(*program, "SECOND"));
    key(*program, Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_EQ(message(*program), "");
    EXPECT_FALSE(ram_holds(*program, "SECOND"));
    EXPECT_EQ(display(*program), screen);

    // Slot 2 holds nothing yet: a note says so, the machine goes on as it is.
    key(*program, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(message(*program), "");
    // An empty slot is reported in the status line and not in a message box, so play is not
    // interrupted.
    EXPECT_EQ(program->session.status().note, "Quick slot 2 holds no state yet");
    EXPECT_EQ(display(*program), screen);
}

} // namespace
