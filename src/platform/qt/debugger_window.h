#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "debug/debugger.h"
#include "debug/listing.h"

class MACHINE;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTableWidget;
class QTimer;

// The debugger's window beside the screen: registers and flags (editable while stopped), the
// disassembly around PC, memory in hex and characters (editable), the stack, breakpoints and
// watchpoints, the sub-processor link and the trace; Run (F5), Stop, Step (F11), Step over (F10),
// Step out (Shift+F11) and Run to cursor (Ctrl+F10) with their keys while this window has the
// focus. Closing it ends the debugging: the machine runs on unwatched.
//
// The listing follows PC after every command and stop; the wheel, the arrow keys at its edges,
// Page Up and Page Down scroll it, and Go to shows an address (or a register's value). The line
// chosen stays on its address whatever the listing does. The memory view scrolls over the whole
// address space. Registers a command changed are marked once the machine stops again; input
// that cannot be taken is refused with a message saying why.
class DEBUGGER_WINDOW : public QWidget {
  public:
    explicit DEBUGGER_WINDOW(MACHINE& machine);
    ~DEBUGGER_WINDOW() override;

    // Hooks, set once by the program.
    std::function<void(bool stopped)> held; // the machine stopped, or goes on
    std::function<void()> closed;           // the user closed the window

    // Shows the window to the right of `beside`.
    void show_beside(QWidget* beside);
    // Brings every view up to date with the machine.
    void refresh();

    DEBUGGER& debugger() { return core; }
    // Adds a label file's names to the views (Load symbols...); false, with the line and the
    // reason in the status line, for a bad file, of which nothing is added.
    bool load_symbols(const std::string& path);

    // The message of the last input refused (empty when none).
    QString message_text() const;
    // The address of the line chosen in the listing, when there is one.
    std::optional<uint16_t> chosen_line() const { return chosen; }
    // The listing's first address and the addresses of its lines.
    std::vector<uint16_t> listing_addresses() const;

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_controls();
    void command(const std::function<void()>& action);
    void show_registers();
    void show_disassembly();
    void show_memory();
    void show_stack();
    void show_points();
    void register_edited(int row);
    void memory_edited(int row, int column);
    void add_point();
    void toggle_breakpoint_at_line();
    // Moves the listing by whole lines (back when negative); it stops following PC.
    void scroll_listing(int lines);
    void go_to(uint16_t address);
    void show_memory_at(uint16_t address);
    // An address typed by the user, in hex or as a register's name; nothing (and the message
    // says why) when it is neither.
    std::optional<uint16_t> typed_address(const QString& text, const QString& what);
    void tell(const QString& text);
    INSTRUCTION_LENGTH instruction_length() const;

    DEBUGGER core;
    bool refreshing = false;
    uint16_t shown_start = 0;
    bool follow_pc = true;
    std::vector<LISTING_LINE> shown_lines;
    std::optional<uint16_t> chosen;
    uint16_t memory_start = 0;
    int labelled_memory = -1; // memory_start of the row labels shown
    QStringList labelled_rows;
    // The registers before the last command, to mark those it changed.
    std::array<uint16_t, 14> before{};
    bool compare = false;

    QLabel* status;
    QLabel* message;
    QLineEdit* goto_address;
    QScrollBar* memory_scroll;
    QPushButton* run_button;
    QPushButton* stop_button;
    QPushButton* step_button;
    QPushButton* over_button;
    QPushButton* out_button;
    QPushButton* cursor_button;
    QPushButton* back_button;
    QPushButton* reverse_button;
    QCheckBox* keep_history;
    QTableWidget* registers;
    QCheckBox* flags[8];
    QListWidget* disassembly;
    QListWidget* stack;
    QLineEdit* memory_address;
    QTableWidget* memory;
    QListWidget* points;
    QComboBox* point_kind;
    QLineEdit* point_place;
    QLineEdit* point_condition;
    QPlainTextEdit* link;
    QCheckBox* keep_trace;
    QPlainTextEdit* trace;
    QTimer* timer;
};
