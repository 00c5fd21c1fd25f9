#pragma once

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "debug/debugger.h"

class MACHINE;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

// The debugger's window beside the screen: registers and flags (editable while stopped), the
// disassembly around PC, memory in hex and characters (editable), the stack, breakpoints and
// watchpoints, the sub-processor link and the trace; Run (F5), Stop, Step (F11), Step over (F10),
// Step out (Shift+F11) and Run to cursor (Ctrl+F10) with their keys while this window has the
// focus. Closing it ends the debugging: the machine runs on unwatched.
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

  protected:
    void closeEvent(QCloseEvent* e) override;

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
    uint16_t first_line_address(uint16_t pc) const;

    DEBUGGER core;
    bool refreshing = false;
    uint16_t shown_start = 0;
    uint16_t memory_start = 0;
    int labelled_memory = -1; // memory_start of the row labels shown
    QStringList labelled_rows;

    QLabel* status;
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
