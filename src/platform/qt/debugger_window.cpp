/*
 * Builds the debugger's widgets and keeps them in step with the debug core. Buttons and shortcuts
 * go through command(), edits through their own handlers; both change the core or the machine and
 * end in refresh(), which redraws the views. A 250 ms timer refreshes them while the machine runs,
 * and core.on_stop once it has stopped. refresh() sets refreshing while it works, so that handlers
 * can tell its changes from the user's. shown_start and follow_pc decide what the listing shows,
 * chosen is the address picked in it, and memory_start is the top of the memory view.
 */
#include "platform/qt/debugger_window.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "common/hex_number.h"
#include "cpu/z80.h"
#include "debug/input_problem.h"
#include "debug/link_view.h"
#include "x07/machine.h"
#include "x07/memory.h"

namespace {

constexpr int disassembly_lines = 24;
constexpr int lines_above_pc = 6;
constexpr int memory_rows = 16;
// The last top row that still fills the table: 0x10000 / 16 = 4096 rows less the 16 shown is 4080,
// so the view ends with the rows from 0xFF00.
constexpr int memory_last_row = 0x10000 / 16 - memory_rows;
constexpr int stack_words = 12;

// The order of the table's rows. A row number indexes this array and before[] alike, so drawing,
// marking and editing find the same register by it.
const REGISTER register_rows[] = {REGISTER::PC,  REGISTER::SP,  REGISTER::AF,  REGISTER::BC,
                                  REGISTER::DE,  REGISTER::HL,  REGISTER::IX,  REGISTER::IY,
                                  REGISTER::AF_, REGISTER::BC_, REGISTER::DE_, REGISTER::HL_,
                                  REGISTER::I,   REGISTER::R};

// Each byte becomes one character, so bytes from 0x80 up show as Latin-1 and are not decoded as
// UTF-8; a zero byte ends the text.
QString text_of(const std::string& s) {
    return QString::fromLatin1(s.c_str());
}

// digits is the least width, filled with zeros, and longer numbers are not cut: hex(0x3F, 4) gives
// "003F" and hex(0xFFFF, 0) gives "FFFF".
QString hex(uint32_t value, int digits) {
    return QString("%1").arg(value, digits, 16, QChar('0')).toUpper();
}

// The kinds offered when adding; the first is a breakpoint, the others watchpoints.
struct POINT_KIND {
    const char* label;
    WATCHPOINT::SPACE space;
    // For the breakpoint entry these flags and the space go unused, as add_point() makes a
    // BREAKPOINT from index 0 without them.
    bool read, write;
};
// The combo box is filled in this order, so its index is an index here too. The breakpoint must
// stay first, because add_point() knows it by index 0.
const POINT_KIND point_kinds[] = {
    {"Breakpoint", WATCHPOINT::SPACE::memory, false, false},
    {"Memory write", WATCHPOINT::SPACE::memory, false, true},
    {"Memory read", WATCHPOINT::SPACE::memory, true, false},
    {"Memory read/write", WATCHPOINT::SPACE::memory, true, true},
    {"Port write", WATCHPOINT::SPACE::port, false, true},
    {"Port read", WATCHPOINT::SPACE::port, true, false},
    {"Port read/write", WATCHPOINT::SPACE::port, true, true},
};

// Views are refreshed several times a second while the machine runs: a cell or line is touched
// only when what it shows changes.
void set_cell(QTableWidget* table, int row, int column, const QString& text, bool editable) {
    QTableWidgetItem* item = table->item(row, column);
    // A new table has no items and item() gives null; after this call the cell has one, which
    // show_registers() and show_memory() rely on when they style it or set its tip.
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    if (item->text() != text) item->setText(text);
    Qt::ItemFlags flags =
        editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable;
    if (item->flags() != flags) item->setFlags(flags);
}

QListWidgetItem* set_line(QListWidget* list, int row, const QString& text) {
    // Empty lines are added up to row, so a caller can fill the list from the top without sizing
    // it first.
    while (list->count() <= row)
        list->addItem(QString());
    QListWidgetItem* item = list->item(row);
    if (item->text() != text) item->setText(text);
    return item;
}

} // namespace

DEBUGGER_WINDOW::DEBUGGER_WINDOW(MACHINE& machine) : QWidget(nullptr, Qt::Window), core(machine) {
    setWindowTitle("Debugger");
    // The widgets must exist before the rest: a label error is written to status, and refresh()
    // reads and fills them.
    build_controls();
    // The open firmware's labels come with it.
    std::string error;
    const MEMORY& m = *machine.memory;
    // A false return without an error text is passed over; only a message reaches the status line.
    if (!load_firmware_labels(m.basic_rom_load.path, m.basic_image, sizeof m.basic_image,
                              core.symbols, error) &&
        !error.empty())
        status->setText(text_of(error));
    core.on_stop = [this] {
        // The processor is in the middle of its run, inside the main loop's frame: the loop is
        // held and the views follow once the frame is over.
        follow_pc = true;
        // A timer of 0 ms runs this once control is back in the event loop. The machine may have
        // been set going again by then, so stopped() is asked anew before the loop is held.
        QTimer::singleShot(0, this, [this] {
            if (core.stopped() && held) held(true);
            refresh();
        });
    };
    timer = new QTimer(this);
    // Only a running machine changes by itself. While it is stopped, the commands and edits
    // refresh the views themselves.
    connect(timer, &QTimer::timeout, this, [this] {
        if (!core.stopped()) refresh();
    });
    timer->start(250);
}

DEBUGGER_WINDOW::~DEBUGGER_WINDOW() = default;

void DEBUGGER_WINDOW::build_controls() {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* layout = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    // Makes a button in the current row and, when a key is given, a shortcut with the same action.
    // buttons is captured by reference, so pointing it at a new layout further down sends the
    // later buttons to the second row. action is copied into run, because the connections outlive
    // this call.
    auto button = [&](const char* label, const QKeySequence& key, std::function<void()> action) {
        auto* b = new QPushButton(label);
        // A click leaves the keyboard focus where it was, for example on the listing, whose arrow
        // keys then go on working.
        b->setFocusPolicy(Qt::NoFocus);
        if (!key.isEmpty()) b->setToolTip(key.toString());
        buttons->addWidget(b);
        auto run = [this, action] { command(action); };
        connect(b, &QPushButton::clicked, this, run);
        if (!key.isEmpty()) connect(new QShortcut(key, this), &QShortcut::activated, this, run);
        return b;
    };
    run_button = button("Run", QKeySequence(Qt::Key_F5), [this] { core.run(); });
    stop_button = button("Stop", QKeySequence(), [this] { core.stop(); });
    step_button = button("Step", QKeySequence(Qt::Key_F11), [this] { core.step(); });
    over_button = button("Step over", QKeySequence(Qt::Key_F10), [this] { core.step_over(); });
    out_button =
        button("Step out", QKeySequence(Qt::SHIFT | Qt::Key_F11), [this] { core.step_out(); });
    cursor_button = button("Run to cursor", QKeySequence(Qt::CTRL | Qt::Key_F10), [this] {
        // command() clears the message before it runs the action, so what tell() writes here stays
        // on show.
        if (chosen)
            core.run_to(*chosen);
        else
            tell("Choose the line to run to first");
    });
    // A second row, so that the window fits beside the screen: the machine's past, the labels.
    buttons->addStretch();
    layout->addLayout(buttons);
    buttons = new QHBoxLayout;
    back_button =
        button("Step back", QKeySequence(Qt::CTRL | Qt::Key_F11), [this] { core.step_back(); });
    reverse_button = button("Run back", QKeySequence(Qt::SHIFT | Qt::Key_F5),
                            [this] { core.reverse_continue(); });
    keep_history = new QCheckBox("Keep history");
    keep_history->setToolTip("Keep the machine's past for Step back and Run back (the machine "
                             "runs slower meanwhile)");
    keep_history->setFocusPolicy(Qt::NoFocus);
    connect(keep_history, &QCheckBox::toggled, this, [this](bool on) {
        core.keep_history(on);
        // refresh() enables or greys Step back and Run back, which need a stopped machine and a
        // kept history.
        refresh();
    });
    buttons->addWidget(keep_history);
    buttons->addStretch();
    auto* symbols_button = new QPushButton("Load symbols...");
    symbols_button->setFocusPolicy(Qt::NoFocus);
    symbols_button->setToolTip("A label file: z80asm's, or NAME: EQU 0x1234 / NAME = $1234 lines");
    connect(symbols_button, &QPushButton::clicked, this, [this] {
        QString path = QFileDialog::getOpenFileName(this, "Load symbols", QString(),
                                                    "Label files (*.lbl *.sym *.txt);;All (*)");
        if (!path.isEmpty()) load_symbols(path.toStdString());
    });
    buttons->addWidget(symbols_button);
    layout->addLayout(buttons);
    status = new QLabel;
    // With its width ignored the label takes the room there is, so a long stop reason does not
    // push the window wider.
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(status);
    message = new QLabel;
    message->setStyleSheet("color: #b00000");
    message->setWordWrap(true);
    message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(message);

    auto* panes = new QHBoxLayout;
    layout->addLayout(panes, 1);

    auto* left = new QVBoxLayout;
    registers = new QTableWidget(int(std::size(register_rows)), 1);
    registers->horizontalHeader()->hide();
    registers->horizontalHeader()->setStretchLastSection(true);
    registers->setFont(fixed);
    QStringList names;
    for (REGISTER r : register_rows)
        names << register_name(r);
    registers->setVerticalHeaderLabels(names);
    const int row_height = registers->fontMetrics().height() + 4;
    registers->verticalHeader()->setDefaultSectionSize(row_height);
    // All 14 rows have to fit, since the vertical scroll bar is off: with a row height of 20 the
    // table is 14 * 20 + 4 = 284 pixels high.
    registers->setFixedSize(120, row_height * int(std::size(register_rows)) + 4);
    registers->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table reports text set by show_registers() as well as typed text. That method runs
    // inside refresh(), so the flag lets only typing through.
    connect(registers, &QTableWidget::cellChanged, this, [this](int row, int) {
        if (!refreshing) register_edited(row);
    });
    left->addWidget(registers);
    auto* flag_row = new QGridLayout;
    flag_row->setContentsMargins(0, 0, 0, 0);
    static const char* const flag_names[8] = {"S", "Z", "Y", "H", "X", "P", "N", "C"};
    for (int i = 0; i < 8; ++i) {
        flags[i] = new QCheckBox(flag_names[i]);
        flag_row->addWidget(flags[i], i / 4, i % 4);
        // F is the low byte of AF, and box i stands for its bit 7 - i: S is 0x80 and C is 0x01.
        // Ticking Z (i = 1, bit 6) with AF = 0x1200 gives 0x1240.
        const int bit = 7 - i;
        connect(flags[i], &QCheckBox::toggled, this, [this, bit](bool on) {
            // setChecked() in show_registers() emits toggled too, so a change made by a refresh
            // must not be written back as if it were a click.
            if (refreshing || !core.stopped()) return;
            Z80& cpu = *core.machine.cpu;
            cpu.AF = uint16_t(on ? cpu.AF | 1 << bit : cpu.AF & ~(1 << bit));
            refresh();
        });
    }
    auto* flag_box = new QWidget;
    flag_box->setLayout(flag_row);
    left->addWidget(flag_box);
    left->addWidget(new QLabel("Stack"));
    stack = new QListWidget;
    stack->setFont(fixed);
    stack->setFixedWidth(120);
    left->addWidget(stack, 1);
    panes->addLayout(left);

    auto* listing = new QVBoxLayout;
    goto_address = new QLineEdit;
    goto_address->setObjectName("listing_go_to");
    goto_address->setPlaceholderText("Go to: address, label or register");
    connect(goto_address, &QLineEdit::returnPressed, this, [this] {
        if (auto a = typed_address(goto_address->text(), "Go to")) go_to(*a);
    });
    listing->addWidget(goto_address);
    disassembly = new QListWidget;
    disassembly->setObjectName("listing");
    disassembly->setFont(fixed);
    disassembly->setMinimumWidth(240);
    disassembly->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two filters are needed: key presses arrive at the list itself, wheel events at its viewport.
    disassembly->installEventFilter(this);
    disassembly->viewport()->installEventFilter(this);
    connect(disassembly, &QListWidget::itemDoubleClicked, this,
            [this] { toggle_breakpoint_at_line(); });
    // show_disassembly() moves or clears the current line as it redraws. Those changes are passed
    // over, or scrolling would replace the address the user chose. item is null when no line is
    // current.
    connect(disassembly, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!refreshing && item) chosen = uint16_t(item->data(Qt::UserRole).toUInt());
    });
    listing->addWidget(disassembly, 1);
    panes->addLayout(listing, 2);

    auto* tabs = new QTabWidget;
    panes->addWidget(tabs, 3);

    auto* memory_page = new QWidget;
    auto* memory_layout = new QVBoxLayout(memory_page);
    memory_address = new QLineEdit;
    memory_address->setObjectName("memory_go_to");
    memory_address->setPlaceholderText("Go to: address, label or register");
    connect(memory_address, &QLineEdit::returnPressed, this, [this] {
        if (auto a = typed_address(memory_address->text(), "Memory")) show_memory_at(*a);
    });
    memory_layout->addWidget(memory_address);
    auto* memory_row = new QHBoxLayout;
    // Columns 0 to 15 are the row's bytes and column 16 its characters; memory_edited() tells the
    // two kinds of edit apart by this number.
    memory = new QTableWidget(memory_rows, 17);
    memory->setFont(fixed);
    QStringList columns;
    for (int i = 0; i < 16; ++i)
        columns << hex(uint32_t(i), 1);
    columns << "Characters";
    memory->setHorizontalHeaderLabels(columns);
    const int byte_width = memory->fontMetrics().horizontalAdvance("00") + 8;
    for (int i = 0; i < 16; ++i)
        memory->setColumnWidth(i, byte_width);
    memory->setColumnWidth(16, memory->fontMetrics().horizontalAdvance(QString(16, 'M')) + 8);
    memory->horizontalHeader()->setStretchLastSection(true);
    memory->verticalHeader()->setDefaultSectionSize(memory->fontMetrics().height() + 4);
    memory->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memory->viewport()->installEventFilter(this);
    connect(memory, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!refreshing) memory_edited(row, column);
    });
    memory_row->addWidget(memory, 1);
    memory_scroll = new QScrollBar(Qt::Vertical);
    memory_scroll->setObjectName("memory_scroll");
    // The bar counts rows of 16 bytes, not addresses: value 0x500 stands for address 0x5000.
    memory_scroll->setRange(0, memory_last_row);
    memory_scroll->setPageStep(memory_rows);
    connect(memory_scroll, &QScrollBar::valueChanged, this, [this](int row) {
        memory_start = uint16_t(row * 16);
        show_memory();
    });
    memory_row->addWidget(memory_scroll);
    memory_layout->addLayout(memory_row);
    tabs->addTab(memory_page, "Memory");

    auto* points_page = new QWidget;
    auto* points_layout = new QVBoxLayout(points_page);
    points = new QListWidget;
    points->setFont(fixed);
    connect(points, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (refreshing) return;
        // show_points() lists the breakpoints first and the watchpoints after them, so a row is
        // turned into an index by taking off the number of breakpoints: with 3 of them, row 4 is
        // watchpoint 1. Remove splits the rows in the same way.
        int index = points->row(item);
        bool on = item->checkState() == Qt::Checked;
        int breaks = int(core.breakpoints().size());
        if (index < breaks)
            core.enable_breakpoint(index, on);
        else
            core.enable_watchpoint(index - breaks, on);
        refresh();
    });
    points_layout->addWidget(points);
    auto* add_row = new QHBoxLayout;
    point_kind = new QComboBox;
    for (const POINT_KIND& k : point_kinds)
        point_kind->addItem(k.label);
    point_place = new QLineEdit;
    point_place->setObjectName("point_place");
    point_place->setPlaceholderText("C3C3, 5000-50FF or a label");
    point_condition = new QLineEdit;
    point_condition->setObjectName("point_condition");
    point_condition->setPlaceholderText("condition, e.g. A==41");
    auto* add = new QPushButton("Add");
    auto* remove = new QPushButton("Remove");
    add_row->addWidget(point_kind);
    add_row->addWidget(point_place);
    add_row->addWidget(point_condition);
    auto* button_row = new QHBoxLayout;
    button_row->addWidget(add);
    button_row->addWidget(remove);
    button_row->addStretch();
    connect(add, &QPushButton::clicked, this, [this] { add_point(); });
    connect(point_place, &QLineEdit::returnPressed, this, [this] { add_point(); });
    connect(point_condition, &QLineEdit::returnPressed, this, [this] { add_point(); });
    connect(remove, &QPushButton::clicked, this, [this] {
        int index = points->currentRow();
        int breaks = int(core.breakpoints().size());
        // With nothing selected the row is -1, which would otherwise pass the next test as a
        // breakpoint's index.
        if (index < 0) return;
        if (index < breaks)
            core.remove_breakpoint(index);
        else
            core.remove_watchpoint(index - breaks);
        refresh();
    });
    points_layout->addLayout(add_row);
    points_layout->addLayout(button_row);
    tabs->addTab(points_page, "Breakpoints");

    link = new QPlainTextEdit;
    link->setReadOnly(true);
    link->setFont(fixed);
    tabs->addTab(link, "Sub-processor");

    auto* trace_page = new QWidget;
    auto* trace_layout = new QVBoxLayout(trace_page);
    keep_trace = new QCheckBox("Keep the last 10,000 instructions");
    connect(keep_trace, &QCheckBox::toggled, this, [this](bool on) {
        core.keep_trace(on);
        refresh();
    });
    trace_layout->addWidget(keep_trace);
    trace = new QPlainTextEdit;
    trace->setReadOnly(true);
    trace->setFont(fixed);
    trace->setLineWrapMode(QPlainTextEdit::NoWrap);
    trace_layout->addWidget(trace);
    tabs->addTab(trace_page, "Trace");

    // At least 860 by 560, and larger in either direction when the widgets need more.
    resize(minimumSizeHint().expandedTo(QSize(860, 560)));
}

void DEBUGGER_WINDOW::show_beside(QWidget* beside) {
    // The place is worked out only while the window is hidden. A window already open stays where
    // the user put it and is just raised.
    if (!isVisible() && beside) {
        // To the right of the screen, else to its left; when neither side has room, the screen
        // moves over so that both fit side by side.
        QRect frame = beside->frameGeometry();
        int x = frame.right() + 8, y = frame.top();
        if (const QScreen* screen = beside->screen()) {
            QRect room = screen->availableGeometry();
            // As wide as the room beside the screen allows, down to what the views need.
            const QSize fits(room.width() - frame.width() - 8, room.height());
            // The smallest size the views need is applied last, so it wins when the room beside
            // the screen is too narrow.
            resize(size().boundedTo(fits).expandedTo(minimumSizeHint()));
            bool right = x + width() <= room.right();
            bool left = frame.left() - 8 - width() >= room.left();
            if (!right && left) {
                x = frame.left() - 8 - width();
            } else if (!right) {
                // Centres the pair: in a room 1900 wide, with a frame of 500 and this window 860
                // wide, (1900 - 500 - 8 - 860) / 2 = 266 pixels stay free on the left. When the
                // two do not fit, the rest is negative and the frame goes to the left edge.
                int start =
                    room.left() + std::max(0, (room.width() - frame.width() - 8 - width()) / 2);
                beside->move(start, frame.top());
                x = start + frame.width() + 8;
            }
            // The left and top limits are applied last, so a window larger than the room starts at
            // its left and top edges and runs over at the others.
            x = std::max(room.left(), std::min(x, room.right() - width()));
            y = std::max(room.top(), std::min(y, room.bottom() - height()));
        }
        move(x, y);
    }
    show();
    raise();
    activateWindow();
    refresh();
}

// Closing changes neither the core nor its breakpoints here; what follows is up to the owner's
// closed callback.
void DEBUGGER_WINDOW::closeEvent(QCloseEvent* e) {
    e->accept();
    if (closed) closed();
}

// Runs the action of a control button or shortcut. The register values are saved before it, while
// they are still the old ones, so that show_registers() can mark what it changed; afterwards the
// main loop is let go if the machine now runs. follow_pc is set again, so a listing scrolled by
// hand returns to PC.
void DEBUGGER_WINDOW::command(const std::function<void()>& action) {
    bool was_stopped = core.stopped();
    message->clear();
    // Stop is pressed while the machine runs, so it keeps the values Run saved, and the registers
    // marked afterwards are those that differ from before the run.
    if (was_stopped) {
        const Z80& cpu = *core.machine.cpu;
        for (size_t row = 0; row < std::size(register_rows); ++row)
            before[row] = register_value(cpu, register_rows[row]);
        compare = true;
    }
    follow_pc = true;
    action();
    // Only the change from stopped to running lets the loop go. When the action leaves the core
    // stopped, as Run to cursor does without a chosen line, the loop stays held.
    if (was_stopped && !core.stopped() && held) held(false);
    refresh();
}

void DEBUGGER_WINDOW::refresh() {
    // Signals from the widgets between here and the end come from the redraw itself, and the edit
    // handlers drop them.
    refreshing = true;
    const bool stopped = core.stopped();
    status->setText(stopped ? text_of(core.last_stop().text())
                            : QString("Running: the registers, listing and memory are live"));
    for (QPushButton* b : {step_button, over_button, out_button, cursor_button, run_button})
        b->setEnabled(stopped);
    stop_button->setEnabled(!stopped);
    for (QPushButton* b : {back_button, reverse_button})
        b->setEnabled(stopped && core.keeping_history());
    show_registers();
    show_disassembly();
    show_stack();
    show_points();
    // While the machine runs, a table with the keyboard focus is left as it is, so its cells do
    // not change under someone working in it. Once stopped it is redrawn in any case.
    if (stopped || !memory->hasFocus()) show_memory();
    QString link_text = text_of(link_view(*core.machine.io));
    // setPlainText() puts the cursor back to the start and drops the selection, so it is called
    // only when the text differs.
    if (link->toPlainText() != link_text) link->setPlainText(link_text);
    // Formatting a long trace at each timer tick would be costly, so it is built only while the
    // machine is stopped. Moving the cursor to the end brings the last line into view.
    if (stopped) {
        QString lines;
        const TRACE_RING& ring = core.trace();
        for (int i = 0; i < ring.size(); ++i)
            lines += text_of(format_trace_line(ring.at(i), &core.symbols)) + "\n";
        trace->setPlainText(lines);
        trace->moveCursor(QTextCursor::End);
    }
    refreshing = false;
}

void DEBUGGER_WINDOW::show_registers() {
    const Z80& cpu = *core.machine.cpu;
    const bool stopped = core.stopped();
    for (int row = 0; row < int(std::size(register_rows)); ++row) {
        REGISTER r = register_rows[row];
        const uint16_t value = register_value(cpu, r);
        set_cell(registers, row, 0, hex(value, is_byte_register(r) ? 2 : 4), stopped);
        // Marked: changed by the last command.
        QTableWidgetItem* item = registers->item(row, 0);
        // compare is set by the first command given while stopped; until then before[] holds
        // nothing to compare with. While the machine runs no register is marked.
        const bool changed = stopped && compare && value != before[size_t(row)];
        const QBrush colour = changed ? QBrush(QColor(200, 0, 0)) : QBrush();
        if (item->foreground() != colour) item->setForeground(colour);
        if (item->font().bold() != changed) {
            QFont font = item->font();
            font.setBold(changed);
            item->setFont(font);
        }
    }
    for (int i = 0; i < 8; ++i) {
        flags[i]->setChecked((cpu.AF >> (7 - i)) & 1);
        flags[i]->setEnabled(stopped);
    }
}

// Checks the typed text and writes it to the processor. The refresh at the end comes in each case:
// after a refused entry it puts the register's real value back in the cell.
void DEBUGGER_WINDOW::register_edited(int row) {
    QTableWidgetItem* item = registers->item(row, 0);
    REGISTER r = register_rows[row];
    const uint32_t limit = is_byte_register(r) ? 0xFF : 0xFFFF;
    const std::string text = item->text().trimmed().toStdString();
    if (!core.stopped()) {
        tell("Registers can be changed only while the machine is stopped");
    } else if (std::string problem = hex_problem(text, limit); !problem.empty()) {
        tell(text_of(problem) + "; " + register_name(r) + " takes 0 to " + hex(limit, 0));
    } else {
        message->clear();
        // The value is taken without a test because hex_problem() found nothing wrong with the
        // same text and limit, so the two functions must accept the same texts.
        set_register(*core.machine.cpu, r, uint16_t(*parse_hex(text, limit)));
    }
    refresh();
}

// The message stays until the next command or accepted entry clears it, as refresh() writes to
// status and not here.
void DEBUGGER_WINDOW::tell(const QString& text) {
    message->setText(text);
}

QString DEBUGGER_WINDOW::message_text() const {
    return message->text();
}

// A register's name is tried first, so it wins over a label or number spelled the same: with HL =
// 0x8000, typing HL gives 0x8000. Byte registers are left out, as they hold no address. When
// nothing fits, the reason is shown, with what naming the field, and the callers do nothing more.
std::optional<uint16_t> DEBUGGER_WINDOW::typed_address(const QString& text, const QString& what) {
    const std::string typed = text.trimmed().toStdString();
    std::optional<uint16_t> address;
    if (std::optional<REGISTER> r = find_register(typed); r && !is_byte_register(*r))
        address = register_value(*core.machine.cpu, *r);
    else
        address = parse_address(typed, &core.symbols);
    if (address) {
        message->clear();
        return address;
    }
    tell(what + ": " + text_of(hex_problem(typed, 0xFFFF)) +
         " (an address is 0 to FFFF, a label, or a register such as HL)");
    return std::nullopt;
}

// Gives the listing functions a way to measure instructions without knowing the core. The function
// returned holds this, so it must not outlive the window.
INSTRUCTION_LENGTH DEBUGGER_WINDOW::instruction_length() const {
    return [this](uint16_t a) { return core.instruction_at(a).length; };
}

// The addresses as last laid out by show_disassembly(), top line first.
std::vector<uint16_t> DEBUGGER_WINDOW::listing_addresses() const {
    std::vector<uint16_t> addresses;
    for (const LISTING_LINE& line : shown_lines)
        addresses.push_back(line.address);
    return addresses;
}

void DEBUGGER_WINDOW::show_disassembly() {
    const uint16_t pc = core.machine.cpu->PC;
    const INSTRUCTION_LENGTH length = instruction_length();
    shown_lines = listing_from(length, shown_start, disassembly_lines);
    if (follow_pc) {
        // PC stays in view, with a few lines above it; the listing stays put while PC moves
        // inside it.
        bool in_view = false;
        for (int line = 0; line < disassembly_lines - 4; ++line)
            in_view = in_view || shown_lines[size_t(line)].address == pc;
        if (!in_view) {
            shown_lines = listing_around(length, pc, lines_above_pc, disassembly_lines);
            // The new top is kept, so the next redraw starts from the same place and the listing
            // holds still while PC moves within it.
            shown_start = shown_lines.front().address;
        }
    }

    // One entry for each of the 65536 addresses, so a line finds its mark without a search through
    // the list. Disabled breakpoints are marked as well.
    std::vector<bool> is_break(0x10000);
    for (const BREAKPOINT& b : core.breakpoints())
        is_break[b.address] = true;
    // Scrolling and go_to() call this method outside refresh(), so it sets the flag itself. The
    // earlier value is put back rather than false, or the rest of a surrounding refresh() would be
    // taken for edits.
    const bool was_refreshing = refreshing;
    refreshing = true;
    QListWidgetItem* chosen_item = nullptr;
    for (int line = 0; line < disassembly_lines; ++line) {
        const LISTING_LINE& at = shown_lines[size_t(line)];
        const uint16_t a = at.address;
        QString bytes, text;
        if (at.data) {
            bytes = hex(core.peek(a), 2) + " ";
            text = "DB 0x" + hex(core.peek(a), 2);
        } else {
            INSTRUCTION in = core.instruction_at(a);
            // Four bytes at three characters each fill the column of 12 below, where the negative
            // width pads shorter ones on the right. The cast carries an instruction that starts at
            // 0xFFFF on to 0x0000.
            for (int i = 0; i < in.length && i < 4; ++i)
                bytes += hex(core.peek(uint16_t(a + i)), 2) + " ";
            text = text_of(symbolic_text(in, &core.symbols));
        }
        const std::string* label = core.symbols.name_at(a);
        QString line_text = QString("%1%2 %3  %4 %5%6")
                                .arg(is_break[a] ? "*" : " ")
                                .arg(a == pc ? ">" : " ")
                                .arg(hex(a, 4))
                                .arg(bytes, -12)
                                .arg(label ? text_of(*label + ": ") : QString())
                                .arg(text);
        QListWidgetItem* item = set_line(disassembly, line, line_text);
        // The address is stored with the line, so selecting or double-clicking it need not read it
        // back from the text.
        item->setData(Qt::UserRole, uint32_t(a));
        QBrush background = a == pc ? QBrush(QColor(255, 240, 160)) : QBrush();
        if (item->background() != background) item->setBackground(background);
        if (chosen && a == *chosen) chosen_item = item;
    }
    // The line chosen stays on its address; when the listing has moved away from it, no line
    // is marked (and Run to cursor still runs to it).
    if (disassembly->currentItem() != chosen_item) {
        if (chosen_item)
            disassembly->setCurrentItem(chosen_item);
        else
            disassembly->setCurrentRow(-1);
    }
    refreshing = was_refreshing;
}

// Moves the top of the listing by whole lines, up when lines is negative. follow_pc goes off, or
// the redraw would jump back to PC; the next command or stop turns it on again.
void DEBUGGER_WINDOW::scroll_listing(int lines) {
    follow_pc = false;
    if (lines < 0) {
        // Instructions differ in length, so the line above cannot be had by subtracting a fixed
        // number of bytes; each step up asks line_before() for it.
        for (int i = 0; i < -lines; ++i)
            shown_start = line_before(instruction_length(), shown_start).address;
    } else if (!shown_lines.empty()) {
        const LISTING_LINE& to = shown_lines[size_t(std::min(lines, int(shown_lines.size()) - 1))];
        shown_start =
            lines < int(shown_lines.size()) ? to.address : uint16_t(to.address + to.length);
    }
    show_disassembly();
}

void DEBUGGER_WINDOW::go_to(uint16_t address) {
    follow_pc = false;
    // Lays out five lines, four of them above the address, and keeps only the first as the new
    // top, so the target shows with a little of what comes before it.
    shown_start = listing_around(instruction_length(), address, 4, 5).front().address;
    chosen = address;
    show_disassembly();
}

bool DEBUGGER_WINDOW::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        // Qt counts 120 for an ordinary wheel notch. Movements under 40, as a touchpad may send,
        // give 0 steps.
        const int steps = static_cast<QWheelEvent*>(event)->angleDelta().y() / 40; // 3 a notch
        if (watched == disassembly->viewport()) {
            // Turning the wheel away from the user is positive and means up, while
            // scroll_listing() goes up for negative numbers. Returning true keeps the list from
            // scrolling by itself.
            if (steps) scroll_listing(-steps);
            return true;
        }
        if (watched == memory->viewport()) {
            memory_scroll->setValue(memory_scroll->value() - steps);
            return true;
        }
    }
    if (watched == disassembly && event->type() == QEvent::KeyPress) {
        const int row = disassembly->currentRow();
        // A page is 22 of the 24 lines, so two lines of the old page stay in view.
        const int page = disassembly_lines - 2;
        // Call it after scroll_listing(), which refills shown_lines: the address is read from the
        // new lines, and the redraw then marks it.
        auto move_chosen = [this](int line) {
            chosen = shown_lines[size_t(line)].address;
            show_disassembly();
        };
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
            // Inside the listing the list moves its current line itself. Only on the top line, or
            // with none current (row -1), does the listing scroll up by one and choose the new top
            // line.
            if (row > 0) return false;
            scroll_listing(-1);
            move_chosen(0);
            return true;
        case Qt::Key_Down:
            if (row >= 0 && row < disassembly_lines - 1) return false;
            scroll_listing(1);
            move_chosen(disassembly_lines - 1);
            return true;
        case Qt::Key_PageUp: scroll_listing(-page); return true;
        case Qt::Key_PageDown: scroll_listing(page); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DEBUGGER_WINDOW::toggle_breakpoint_at_line() {
    QListWidgetItem* item = disassembly->currentItem();
    if (!item) return;
    uint16_t address = uint16_t(item->data(Qt::UserRole).toUInt());
    const auto& breaks = core.breakpoints();
    // A breakpoint found at the address is removed, its condition with it. The loop must end
    // there, because the removal changes the list that breaks refers to.
    for (int i = 0; i < int(breaks.size()); ++i)
        if (breaks[i].address == address) {
            core.remove_breakpoint(i);
            refresh();
            return;
        }
    BREAKPOINT b;
    b.address = address;
    core.add_breakpoint(b);
    refresh();
}

void DEBUGGER_WINDOW::show_memory() {
    QStringList rows;
    for (int row = 0; row < memory_rows; ++row) {
        uint16_t base = uint16_t(memory_start + row * 16);
        rows << hex(base, 4);
        QString chars;
        for (int i = 0; i < 16; ++i) {
            uint8_t b = core.peek(uint16_t(base + i));
            set_cell(memory, row, i, hex(b, 2), true);
            chars += b >= 0x20 && b < 0x7F ? QChar(b) : QChar('.');
            // A byte with a label shows it on hovering, and the row names its first label.
            const std::string* label = core.symbols.name_at(uint16_t(base + i));
            QString tip = label ? text_of(*label) : QString();
            if (memory->item(row, i)->toolTip() != tip) memory->item(row, i)->setToolTip(tip);
            // The row's header is four digits long until a label is appended, so the length test
            // lets only the first label of the row in.
            if (label && rows.back().size() == 4) rows.back() += " " + text_of(*label);
        }
        set_cell(memory, row, 16, chars, true);
    }
    if (labelled_memory != memory_start || labelled_rows != rows) {
        memory->setVerticalHeaderLabels(rows);
        labelled_rows = rows;
    }
    labelled_memory = memory_start;
}

void DEBUGGER_WINDOW::show_memory_at(uint16_t address) {
    const int row = std::min(address / 16, memory_last_row);
    memory_scroll->setValue(row);
    memory_start = uint16_t(row * 16);
    show_memory();
    memory->setCurrentCell(address / 16 - row, address % 16);
}

void DEBUGGER_WINDOW::memory_edited(int row, int column) {
    uint16_t base = uint16_t(memory_start + row * 16);
    QString text = memory->item(row, column)->text();
    if (column < 16) {
        const std::string typed = text.trimmed().toStdString();
        // Memory can be changed while the machine runs, unlike the registers: there is no test for
        // a stopped machine here.
        if (std::string problem = hex_problem(typed, 0xFF); problem.empty()) {
            message->clear();
            core.poke(uint16_t(base + column), uint8_t(*parse_hex(typed, 0xFF)));
        } else {
            tell("Memory " + hex(uint16_t(base + column), 4) + ": " + text_of(problem) +
                 "; a byte is 0 to FF");
        }
    } else {
        // Typed characters replace the row's bytes from its start.
        QByteArray bytes = text.toLatin1();
        // Text shorter than 16 characters leaves the rest of the row as it was, and what goes
        // beyond 16 is ignored.
        for (int i = 0; i < bytes.size() && i < 16; ++i)
            core.poke(uint16_t(base + i), uint8_t(bytes[i]));
    }
    refresh();
}

void DEBUGGER_WINDOW::show_stack() {
    const Z80& cpu = *core.machine.cpu;
    for (int i = 0; i < stack_words; ++i) {
        uint16_t a = uint16_t(cpu.SP + 2 * i);
        // The Z80 keeps a word with its low byte first: 0x34 at SP and 0x12 at SP + 1 read 1234.
        // The casts wrap addresses past 0xFFFF round to 0.
        uint16_t word = uint16_t(core.peek(a) | core.peek(uint16_t(a + 1)) << 8);
        set_line(stack, i, hex(a, 4) + ": " + hex(word, 4));
    }
}

void DEBUGGER_WINDOW::show_points() {
    // Each entry is a line's text and whether its box is ticked. Breakpoints go in before
    // watchpoints, the order by which the handlers of the list turn a row into an index.
    std::vector<std::pair<std::string, bool>> lines;
    for (const BREAKPOINT& b : core.breakpoints())
        lines.push_back(
            {"break " + hex16(b.address) +
                 (core.symbols.name_at(b.address) ? " (" + *core.symbols.name_at(b.address) + ")"
                                                  : "") +
                 (b.condition ? " if " + b.condition->text() : "") + "  (hits " +
                 std::to_string(b.hits) + ")",
             b.enabled});
    for (const WATCHPOINT& w : core.watchpoints())
        lines.push_back(
            {"watch " + w.text() + "  (hits " + std::to_string(w.hits) + ")", w.enabled});
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    while (points->count() > int(lines.size()))
        delete points->takeItem(points->count() - 1);
    for (int row = 0; row < int(lines.size()); ++row) {
        QListWidgetItem* item = set_line(points, row, text_of(lines[size_t(row)].first));
        if (!(item->flags() & Qt::ItemIsUserCheckable))
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        Qt::CheckState state = lines[size_t(row)].second ? Qt::Checked : Qt::Unchecked;
        // This emits itemChanged just as a click on the box does; refreshing is set meanwhile, so
        // it does not reach the core.
        if (item->checkState() != state) item->setCheckState(state);
    }
}

// Reads the kind, place and condition and checks them before it touches the core. A refused entry
// therefore adds nothing and stays in the fields to be corrected; they are emptied only after a
// point was added.
void DEBUGGER_WINDOW::add_point() {
    const POINT_KIND& kind = point_kinds[point_kind->currentIndex()];
    const bool breakpoint = point_kind->currentIndex() == 0;
    std::string place = point_place->text().trimmed().toStdString();
    std::string first = place, last = place;
    // Only watchpoints take a range: "5000-50FF" gives 0x5000 to 0x50FF. Without a dash both ends
    // keep the same text, so a single address is a range of one. For a breakpoint the dash stays
    // in the text.
    if (size_t dash = place.find('-'); dash != std::string::npos && !breakpoint) {
        first = place.substr(0, dash);
        last = place.substr(dash + 1);
    }
    const bool port = kind.space == WATCHPOINT::SPACE::port && !breakpoint;
    // A memory address may be a label; a port is a hex number.
    auto read = [&](const std::string& text) -> std::optional<uint32_t> {
        if (port) return parse_hex(text, 0xFF);
        return parse_address(text, &core.symbols);
    };
    std::optional<uint32_t> from = read(first), to = read(last);
    const uint32_t limit = port ? 0xFF : 0xFFFF;
    if (!from || !to) {
        // The message is about the half that failed: the end if the start could be read, else the
        // start.
        const std::string problem = hex_problem(from ? last : first, limit);
        tell(text_of(std::string(kind.label) + ": " + problem + " (" +
                     (port ? "a port is 0 to FF" : "an address is 0 to FFFF, or a label") +
                     (breakpoint ? "" : ", or a range such as 5000-50FF") + ")"));
        return;
    }
    if (*to < *from) {
        tell(text_of(std::string(kind.label) + ": the range \"" + place +
                     "\" ends before it starts"));
        return;
    }
    std::optional<CONDITION> condition;
    std::string text = point_condition->text().trimmed().toStdString(), error;
    // The condition is assigned within the test, so an empty field is not parsed and leaves the
    // point without one, while a text that cannot be parsed ends here with its error.
    if (!text.empty() && !(condition = parse_condition(text, error))) {
        tell(text_of("Condition \"" + text + "\": " + error));
        return;
    }
    message->clear();
    if (breakpoint) {
        BREAKPOINT b;
        b.address = uint16_t(*from);
        b.condition = condition;
        core.add_breakpoint(b);
    } else {
        WATCHPOINT w;
        w.space = kind.space;
        w.on_read = kind.read;
        w.on_write = kind.write;
        w.first = uint16_t(*from);
        w.last = uint16_t(*to);
        w.condition = condition;
        core.add_watchpoint(w);
    }
    point_place->clear();
    point_condition->clear();
    refresh();
}

// Adds a file's labels to those the core has and tells whether that worked.
bool DEBUGGER_WINDOW::load_symbols(const std::string& path) {
    std::string error;
    bool ok = core.symbols.add_file(path, error);
    // -1 equals no start address, so the next show_memory() sets the row headers again.
    labelled_memory = -1;
    refresh();
    // Written after refresh(), which sets status to the stop reason or the running text and would
    // replace it.
    status->setText(text_of(ok ? "Symbols loaded: " + path : error));
    return ok;
}
