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
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "cpu/z80.h"
#include "debug/link_view.h"
#include "x07/machine.h"
#include "x07/memory.h"

namespace {

constexpr int disassembly_lines = 28;
constexpr int memory_rows = 16;
constexpr int stack_words = 12;

const REGISTER register_rows[] = {REGISTER::PC,  REGISTER::SP,  REGISTER::AF,  REGISTER::BC,
                                  REGISTER::DE,  REGISTER::HL,  REGISTER::IX,  REGISTER::IY,
                                  REGISTER::AF_, REGISTER::BC_, REGISTER::DE_, REGISTER::HL_,
                                  REGISTER::I,   REGISTER::R};

QString text_of(const std::string& s) {
    return QString::fromLatin1(s.c_str());
}

QString hex(uint32_t value, int digits) {
    return QString("%1").arg(value, digits, 16, QChar('0')).toUpper();
}

// The kinds offered when adding; the first is a breakpoint, the others watchpoints.
struct POINT_KIND {
    const char* label;
    WATCHPOINT::SPACE space;
    bool read, write;
};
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
    while (list->count() <= row)
        list->addItem(QString());
    QListWidgetItem* item = list->item(row);
    if (item->text() != text) item->setText(text);
    return item;
}

} // namespace

DEBUGGER_WINDOW::DEBUGGER_WINDOW(MACHINE& machine) : QWidget(nullptr, Qt::Window), core(machine) {
    setWindowTitle("Debugger");
    build_controls();
    // The open firmware's labels come with it.
    std::string error;
    const MEMORY& m = *machine.memory;
    if (!load_firmware_labels(m.basic_rom_load.path, m.basic_image, sizeof m.basic_image,
                              core.symbols, error) &&
        !error.empty())
        status->setText(text_of(error));
    core.on_stop = [this] {
        // The processor is in the middle of its run, inside the main loop's frame: the loop is
        // held and the views follow once the frame is over.
        QTimer::singleShot(0, this, [this] {
            if (core.stopped() && held) held(true);
            refresh();
        });
    };
    timer = new QTimer(this);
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
    auto button = [&](const char* label, const QKeySequence& key, std::function<void()> action) {
        auto* b = new QPushButton(label);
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
        QListWidgetItem* item = disassembly->currentItem();
        if (item) core.run_to(uint16_t(item->data(Qt::UserRole).toUInt()));
    });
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
    layout->addWidget(status);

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
    registers->setFixedSize(130, row_height * int(std::size(register_rows)) + 4);
    registers->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
        const int bit = 7 - i;
        connect(flags[i], &QCheckBox::toggled, this, [this, bit](bool on) {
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
    stack->setFixedWidth(130);
    left->addWidget(stack, 1);
    panes->addLayout(left);

    disassembly = new QListWidget;
    disassembly->setFont(fixed);
    disassembly->setMinimumWidth(300);
    connect(disassembly, &QListWidget::itemDoubleClicked, this,
            [this] { toggle_breakpoint_at_line(); });
    panes->addWidget(disassembly, 2);

    auto* tabs = new QTabWidget;
    panes->addWidget(tabs, 3);

    auto* memory_page = new QWidget;
    auto* memory_layout = new QVBoxLayout(memory_page);
    memory_address = new QLineEdit("0000");
    memory_address->setToolTip("Address in hex, or a label; Return shows it");
    connect(memory_address, &QLineEdit::returnPressed, this, [this] {
        if (auto a = parse_address(memory_address->text().toStdString(), &core.symbols))
            memory_start = *a;
        show_memory();
    });
    memory_layout->addWidget(memory_address);
    memory = new QTableWidget(memory_rows, 17);
    memory->setFont(fixed);
    QStringList columns;
    for (int i = 0; i < 16; ++i)
        columns << hex(uint32_t(i), 1);
    columns << "Characters";
    memory->setHorizontalHeaderLabels(columns);
    memory->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    memory->verticalHeader()->setDefaultSectionSize(memory->fontMetrics().height() + 4);
    connect(memory, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!refreshing) memory_edited(row, column);
    });
    memory_layout->addWidget(memory);
    tabs->addTab(memory_page, "Memory");

    auto* points_page = new QWidget;
    auto* points_layout = new QVBoxLayout(points_page);
    points = new QListWidget;
    points->setFont(fixed);
    connect(points, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (refreshing) return;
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
    point_place->setPlaceholderText("C3C3, 5000-50FF or a label");
    point_condition = new QLineEdit;
    point_condition->setPlaceholderText("condition, e.g. A==41");
    auto* add = new QPushButton("Add");
    auto* remove = new QPushButton("Remove");
    add_row->addWidget(point_kind);
    add_row->addWidget(point_place);
    add_row->addWidget(point_condition);
    add_row->addWidget(add);
    add_row->addWidget(remove);
    connect(add, &QPushButton::clicked, this, [this] { add_point(); });
    connect(point_place, &QLineEdit::returnPressed, this, [this] { add_point(); });
    connect(point_condition, &QLineEdit::returnPressed, this, [this] { add_point(); });
    connect(remove, &QPushButton::clicked, this, [this] {
        int index = points->currentRow();
        int breaks = int(core.breakpoints().size());
        if (index < 0) return;
        if (index < breaks)
            core.remove_breakpoint(index);
        else
            core.remove_watchpoint(index - breaks);
        refresh();
    });
    points_layout->addLayout(add_row);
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

    resize(1000, 600);
}

void DEBUGGER_WINDOW::show_beside(QWidget* beside) {
    if (!isVisible() && beside) {
        // To the right of the screen, else to its left; when neither side has room, the screen
        // moves over so that both fit side by side.
        QRect frame = beside->frameGeometry();
        int x = frame.right() + 8, y = frame.top();
        if (const QScreen* screen = beside->screen()) {
            QRect room = screen->availableGeometry();
            bool right = x + width() <= room.right();
            bool left = frame.left() - 8 - width() >= room.left();
            if (!right && left) {
                x = frame.left() - 8 - width();
            } else if (!right) {
                int start =
                    room.left() + std::max(0, (room.width() - frame.width() - 8 - width()) / 2);
                beside->move(start, frame.top());
                x = start + frame.width() + 8;
            }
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

void DEBUGGER_WINDOW::closeEvent(QCloseEvent* e) {
    e->accept();
    if (closed) closed();
}

void DEBUGGER_WINDOW::command(const std::function<void()>& action) {
    bool was_stopped = core.stopped();
    action();
    if (was_stopped && !core.stopped() && held) held(false);
    refresh();
}

void DEBUGGER_WINDOW::refresh() {
    refreshing = true;
    const bool stopped = core.stopped();
    status->setText(text_of(stopped ? core.last_stop().text() : "running"));
    for (QPushButton* b : {step_button, over_button, out_button, cursor_button, run_button})
        b->setEnabled(stopped);
    stop_button->setEnabled(!stopped);
    for (QPushButton* b : {back_button, reverse_button})
        b->setEnabled(stopped && core.keeping_history());
    show_registers();
    show_disassembly();
    show_stack();
    show_points();
    if (stopped || !memory->hasFocus()) show_memory();
    QString link_text = text_of(link_view(*core.machine.io));
    if (link->toPlainText() != link_text) link->setPlainText(link_text);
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
        set_cell(registers, row, 0, hex(register_value(cpu, r), is_byte_register(r) ? 2 : 4),
                 stopped);
    }
    for (int i = 0; i < 8; ++i) {
        flags[i]->setChecked((cpu.AF >> (7 - i)) & 1);
        flags[i]->setEnabled(stopped);
    }
}

void DEBUGGER_WINDOW::register_edited(int row) {
    QTableWidgetItem* item = registers->item(row, 0);
    REGISTER r = register_rows[row];
    std::optional<uint32_t> value =
        parse_hex(item->text().toStdString(), is_byte_register(r) ? 0xFF : 0xFFFF);
    if (value && core.stopped())
        set_register(*core.machine.cpu, r, uint16_t(*value));
    else
        status->setText(QString("Not a hex value for ") + register_name(r));
    refresh();
}

// Where the listing starts: a few instructions before PC when decoding from there lands on PC.
uint16_t DEBUGGER_WINDOW::first_line_address(uint16_t pc) const {
    for (int back = 12; back > 0; --back) {
        uint16_t a = uint16_t(pc - back);
        int lines = 0;
        while (a != pc && uint16_t(pc - a) <= back && lines < 6) {
            a = uint16_t(a + core.instruction_at(a).length);
            ++lines;
        }
        if (a == pc && lines <= 4) return uint16_t(pc - back);
    }
    return pc;
}

void DEBUGGER_WINDOW::show_disassembly() {
    const uint16_t pc = core.machine.cpu->PC;
    // The listing stays put while PC moves inside it.
    uint16_t a = shown_start;
    int pc_line = -1;
    for (int line = 0; line < disassembly_lines - 4; ++line) {
        if (a == pc) pc_line = line;
        a = uint16_t(a + core.instruction_at(a).length);
    }
    if (pc_line < 0 || disassembly->count() == 0) shown_start = first_line_address(pc);

    uint16_t selected = disassembly->currentItem()
                            ? uint16_t(disassembly->currentItem()->data(Qt::UserRole).toUInt())
                            : pc;
    std::vector<bool> is_break(0x10000);
    for (const BREAKPOINT& b : core.breakpoints())
        is_break[b.address] = true;
    a = shown_start;
    for (int line = 0; line < disassembly_lines; ++line) {
        INSTRUCTION in = core.instruction_at(a);
        QString bytes;
        for (int i = 0; i < in.length && i < 4; ++i)
            bytes += hex(core.peek(uint16_t(a + i)), 2) + " ";
        const std::string* label = core.symbols.name_at(a);
        QString text = QString("%1%2 %3  %4 %5%6")
                           .arg(is_break[a] ? "*" : " ")
                           .arg(a == pc ? ">" : " ")
                           .arg(hex(a, 4))
                           .arg(bytes, -12)
                           .arg(label ? text_of(*label + ": ") : QString())
                           .arg(text_of(symbolic_text(in, &core.symbols)));
        QListWidgetItem* item = set_line(disassembly, line, text);
        item->setData(Qt::UserRole, uint32_t(a));
        QBrush background = a == pc ? QBrush(QColor(255, 240, 160)) : QBrush();
        if (item->background() != background) item->setBackground(background);
        if (a == selected && disassembly->currentItem() != item) disassembly->setCurrentItem(item);
        a = uint16_t(a + in.length);
    }
}

void DEBUGGER_WINDOW::toggle_breakpoint_at_line() {
    QListWidgetItem* item = disassembly->currentItem();
    if (!item) return;
    uint16_t address = uint16_t(item->data(Qt::UserRole).toUInt());
    const auto& breaks = core.breakpoints();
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

void DEBUGGER_WINDOW::memory_edited(int row, int column) {
    uint16_t base = uint16_t(memory_start + row * 16);
    QString text = memory->item(row, column)->text();
    if (column < 16) {
        if (auto value = parse_hex(text.toStdString(), 0xFF))
            core.poke(uint16_t(base + column), uint8_t(*value));
        else
            status->setText("Not a hex byte: " + text);
    } else {
        // Typed characters replace the row's bytes from its start.
        QByteArray bytes = text.toLatin1();
        for (int i = 0; i < bytes.size() && i < 16; ++i)
            core.poke(uint16_t(base + i), uint8_t(bytes[i]));
    }
    refresh();
}

void DEBUGGER_WINDOW::show_stack() {
    const Z80& cpu = *core.machine.cpu;
    for (int i = 0; i < stack_words; ++i) {
        uint16_t a = uint16_t(cpu.SP + 2 * i);
        uint16_t word = uint16_t(core.peek(a) | core.peek(uint16_t(a + 1)) << 8);
        set_line(stack, i, hex(a, 4) + ": " + hex(word, 4));
    }
}

void DEBUGGER_WINDOW::show_points() {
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
    while (points->count() > int(lines.size()))
        delete points->takeItem(points->count() - 1);
    for (int row = 0; row < int(lines.size()); ++row) {
        QListWidgetItem* item = set_line(points, row, text_of(lines[size_t(row)].first));
        if (!(item->flags() & Qt::ItemIsUserCheckable))
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        Qt::CheckState state = lines[size_t(row)].second ? Qt::Checked : Qt::Unchecked;
        if (item->checkState() != state) item->setCheckState(state);
    }
}

void DEBUGGER_WINDOW::add_point() {
    const POINT_KIND& kind = point_kinds[point_kind->currentIndex()];
    const bool breakpoint = point_kind->currentIndex() == 0;
    std::string place = point_place->text().trimmed().toStdString();
    std::string first = place, last = place;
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
    if (!from || !to) {
        status->setText(text_of("Not an address" + std::string(breakpoint ? "" : " or range") +
                                ": \"" + place + "\""));
        return;
    }
    std::optional<CONDITION> condition;
    std::string text = point_condition->text().trimmed().toStdString(), error;
    if (!text.empty() && !(condition = parse_condition(text, error))) {
        status->setText(text_of("Condition: " + error));
        return;
    }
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

bool DEBUGGER_WINDOW::load_symbols(const std::string& path) {
    std::string error;
    bool ok = core.symbols.add_file(path, error);
    labelled_memory = -1;
    refresh();
    status->setText(text_of(ok ? "Symbols loaded: " + path : error));
    return ok;
}
