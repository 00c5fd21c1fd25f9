// The debugger's window in the desktop program: Tools > Debugger, stops holding the main loop,
// the step key, and closing the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <filesystem>

#include <fstream>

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
    // The debugger's window, stopped at 0xC3C3 (the boot fill's jump without images).
    DEBUGGER_WINDOW& stopped_window() {
        run_command(command::debugger, program->session);
        DEBUGGER_WINDOW& w = *program->debugger_window;
        BREAKPOINT b;
        b.address = 0xC3C3;
        w.debugger().add_breakpoint(b);
        round();
        return w;
    }
    // Types into a line edit of the window and presses Return.
    static void enter(QLineEdit* edit, const char* text) {
        edit->setText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
    }
    static void wheel(QWidget* widget, int notches) {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &e);
    }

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

// Each line of the listing starts where the one above it ends.
void expect_contiguous(const DEBUGGER_WINDOW& w, DEBUGGER& d) {
    const std::vector<uint16_t> lines = w.listing_addresses();
    ASSERT_FALSE(lines.empty());
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        ASSERT_EQ(uint16_t(lines[i] + d.instruction_at(lines[i]).length), lines[i + 1]) << i;
}

bool listed(const DEBUGGER_WINDOW& w, uint16_t address) {
    const std::vector<uint16_t> lines = w.listing_addresses();
    return std::find(lines.begin(), lines.end(), address) != lines.end();
}

TEST_F(DebuggerWindow, TheListingScrollsGoesToAnAddressAndKeepsTheLineChosen) {
    DEBUGGER_WINDOW& w = stopped_window();
    DEBUGGER& d = w.debugger();
    // Code in RAM whose operands decode as instructions of their own: LD HL,0x1234; LD A,5;
    // LD IX,0x0012; RET.
    const uint8_t code[] = {0x21, 0x34, 0x12, 0x3E, 0x05, 0xDD, 0x21, 0x12, 0x00, 0xC9};
    for (size_t i = 0; i < sizeof code; ++i)
        d.poke(uint16_t(0x3000 + i), code[i]);
    auto* go = w.findChild<QLineEdit*>("listing_go_to");
    ASSERT_NE(go, nullptr);

    enter(go, "ZZZZ");
    EXPECT_NE(w.message_text().toStdString().find("\"ZZZZ\" is not a hex number"),
              std::string::npos)
        << w.message_text().toStdString();
    enter(go, "3005");
    EXPECT_TRUE(w.message_text().isEmpty());
    EXPECT_EQ(w.chosen_line(), 0x3005);
    // The lines above end exactly on it, through the code as written.
    expect_contiguous(w, d);
    EXPECT_TRUE(listed(w, 0x3000));
    EXPECT_TRUE(listed(w, 0x3003));
    EXPECT_FALSE(listed(w, 0x3001));

    // The wheel moves the listing by whole instructions, both ways; the line chosen stays on
    // its address.
    auto* list = w.findChild<QListWidget*>("listing");
    ASSERT_NE(list, nullptr);
    const uint16_t top = w.listing_addresses().front();
    wheel(list->viewport(), 1); // up
    EXPECT_LT(w.listing_addresses().front(), top);
    expect_contiguous(w, d);
    wheel(list->viewport(), -1);
    EXPECT_EQ(w.listing_addresses().front(), top);
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->data(Qt::UserRole).toUInt(), 0x3005u);
    for (int i = 0; i < 20; ++i)
        wheel(list->viewport(), -1); // far down: the chosen line is out of view
    EXPECT_FALSE(listed(w, 0x3005));
    EXPECT_EQ(list->currentItem(), nullptr);
    EXPECT_EQ(w.chosen_line(), 0x3005);

    // A step brings PC back into view, the lines above it aligned on it.
    QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    QApplication::sendEvent(&w, &f11);
    round();
    EXPECT_TRUE(program->session.loop.held(HOLD::debugger));
    EXPECT_TRUE(listed(w, cpu().PC));
    expect_contiguous(w, d);
    EXPECT_EQ(w.chosen_line(), 0x3005);
}

TEST_F(DebuggerWindow, BadInputIsRefusedWithAMessageAndChangedRegistersAreMarked) {
    DEBUGGER_WINDOW& w = stopped_window();
    auto* registers = w.findChild<QTableWidget*>();
    ASSERT_NE(registers, nullptr);
    ASSERT_EQ(registers->verticalHeaderItem(0)->text(), "PC");
    const uint16_t pc = cpu().PC;
    registers->item(0, 0)->setText("XYZ");
    EXPECT_EQ(w.message_text().toStdString(), "\"XYZ\" is not a hex number; PC takes 0 to FFFF");
    EXPECT_EQ(cpu().PC, pc);
    EXPECT_EQ(registers->item(0, 0)->text().toStdString(), "C3C3"); // shown as it is
    registers->item(5, 0)->setText("12345");                        // HL
    EXPECT_EQ(w.message_text().toStdString(), "\"12345\" is more than FFFF; HL takes 0 to FFFF");
    registers->item(5, 0)->setText("4000");
    EXPECT_TRUE(w.message_text().isEmpty());
    EXPECT_EQ(cpu().HL, 0x4000);

    // Breakpoints: a bad address, a bad range, a bad condition.
    auto* place = w.findChild<QLineEdit*>("point_place");
    auto* condition = w.findChild<QLineEdit*>("point_condition");
    ASSERT_NE(place, nullptr);
    ASSERT_NE(condition, nullptr);
    struct CASE {
        const char* place;
        const char* condition;
        const char* message;
    };
    for (CASE c : {CASE{"ZZZZ", "", "Breakpoint: \"ZZZZ\" is not a hex number"},
                   CASE{"1000", "foo bar", "Condition \"foo bar\": a condition is"},
                   CASE{"1000", "XYZ==1", "Condition \"XYZ==1\": unknown register"}}) {
        place->setText(c.place);
        enter(condition, c.condition);
        EXPECT_EQ(w.message_text().toStdString().rfind(c.message, 0), 0u)
            << w.message_text().toStdString();
    }
    EXPECT_EQ(w.debugger().breakpoints().size(), 1u); // only the one at 0xC3C3

    // A step marks what it changed: PC, not IY.
    QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    QApplication::sendEvent(&w, &f11);
    round();
    EXPECT_TRUE(w.message_text().isEmpty()); // a command clears the message
    EXPECT_TRUE(registers->item(0, 0)->font().bold());
    EXPECT_FALSE(registers->item(7, 0)->font().bold());
}

TEST_F(DebuggerWindow, TheMemoryViewCoversTheWholeAddressSpace) {
    DEBUGGER_WINDOW& w = stopped_window();
    auto* go = w.findChild<QLineEdit*>("memory_go_to");
    ASSERT_NE(go, nullptr);
    QTableWidget* memory = nullptr;
    for (auto* table : w.findChildren<QTableWidget*>())
        if (table->columnCount() == 17) memory = table;
    ASSERT_NE(memory, nullptr);
    auto* scroll = w.findChild<QScrollBar*>("memory_scroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->maximum(), 0x10000 / 16 - 16);

    w.debugger().poke(0xFFF4, 'A');
    enter(go, "FFF4");
    EXPECT_EQ(memory->verticalHeaderItem(0)->text().toStdString(), "FF00");
    EXPECT_EQ(memory->verticalHeaderItem(15)->text().toStdString(), "FFF0");
    EXPECT_EQ(memory->currentRow(), 15);
    EXPECT_EQ(memory->currentColumn(), 4);
    EXPECT_EQ(memory->item(15, 4)->text().toStdString(), "41");
    EXPECT_EQ(memory->item(15, 16)->text().toStdString().substr(4, 1), "A");
    enter(go, "ZZZZ");
    EXPECT_NE(w.message_text().toStdString().find("\"ZZZZ\" is not a hex number"),
              std::string::npos);
    enter(go, "SP"); // a register's value
    EXPECT_TRUE(w.message_text().isEmpty());
    EXPECT_EQ(memory->verticalHeaderItem(0)->text().toUInt(nullptr, 16),
              std::min<unsigned>(cpu().SP / 16 * 16, 0xFF00));

    wheel(memory->viewport(), 1);
    scroll->setValue(0);
    EXPECT_EQ(memory->verticalHeaderItem(0)->text().toStdString(), "0000");
    wheel(memory->viewport(), -1); // three rows down
    EXPECT_EQ(memory->verticalHeaderItem(0)->text().toStdString(), "0030");
    memory->item(0, 0)->setText("GG");
    EXPECT_NE(w.message_text().toStdString().find("\"GG\" is not a hex number"), std::string::npos);
}

TEST(DebuggerWindowSize, TheWindowFitsBesideTheScreenOn1280x800) {
    // With the open firmware, so that no missing-image bar widens the screen's window.
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    for (const char* name : {"BASIC.ROM", "TV.ROM", "APP.ROM", "FONT.ROM"})
        std::filesystem::copy_file(std::string(X07_FIRMWARE_DIR) + "/" + name, folder + name);
    DESKTOP_PROGRAM program(folder);
    run_command(command::window_x1 + 1, program.session); // Window x2
    program.window.handle_messages();
    run_command(command::debugger, program.session);
    const QSize screen = program.window.frameGeometry().size();
    const QSize needs = program.debugger_window->minimumSizeHint();
    EXPECT_LE(screen.width() + 8 + needs.width(), 1280) << screen.width() << " + " << needs.width();
    EXPECT_LE(needs.height(), 800 - 80);
    EXPECT_LE(program.debugger_window->height(), 800 - 80);
}

TEST_F(DebuggerWindow, LabelsNameTheDisassemblyAndTheBreakpointsAndABadFileIsTold) {
    run_command(command::debugger, program->session);
    DEBUGGER_WINDOW& window = *program->debugger_window;
    std::string labels = dir.path().toStdString() + "/prog.sym";
    std::ofstream(labels) << "entry = $C3C3\nfill: EQU 0x0000\n";
    ASSERT_TRUE(window.load_symbols(labels));
    BREAKPOINT b;
    b.address = 0xC3C3;
    window.debugger().add_breakpoint(b);
    round();
    window.refresh();
    bool shown = false;
    for (QListWidget* list : window.findChildren<QListWidget*>())
        for (int i = 0; i < list->count(); ++i)
            shown = shown || list->item(i)->text().contains("C3C3  FF           entry: RST 0x38");
    EXPECT_TRUE(shown);

    // A breakpoint by name.
    for (QLineEdit* edit : window.findChildren<QLineEdit*>())
        if (edit->placeholderText().startsWith("C3C3")) {
            edit->setText("fill");
            emit edit->returnPressed();
        }
    ASSERT_EQ(window.debugger().breakpoints().size(), 2u);
    EXPECT_EQ(window.debugger().breakpoints()[1].address, 0x0000);

    // A bad file: its line and reason, and nothing of it.
    std::ofstream(labels) << "more = 1\nbroken\n";
    EXPECT_FALSE(window.load_symbols(labels));
    EXPECT_EQ(window.debugger().symbols.find("more"), std::nullopt);
    bool told = false;
    for (QLabel* label : window.findChildren<QLabel*>())
        told = told || label->text().endsWith("line 2: after the name \"broken\" comes EQU or =");
    EXPECT_TRUE(told);
}

} // namespace
