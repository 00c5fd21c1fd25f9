#include "x07/io.h"

#include "device/host_services.h"

#include <cstring>

namespace {

// Bytes of each command 0 to 70, the command byte included. Bit 7 marks a variable-length
// command: the low 7 bits are its least length and it ends with a 0 byte.
// clang-format off
constexpr uint8_t command_length[71] = {
    1, 1, 1, 1, 1, 3, 4, 3, 1, 2, // 0-9
    9, 1, 9, 1, 1, 2, 3, 3, 3, 3, // 10-19
    5, 4, 0x82, 2, 1, 1, 10, 2, 1, 0x81, // 20-29
    0x81, 1, 1, 1, 1, 1, 4, 1, 1, 3, // 30-39
    2, 1, 2, 1, 1, 1, 1, 1, 1, 1, // 40-49
    1, 1, 1, 0x82, 1, 1, 1, 1, 1, 1, // 50-59
    1, 1, 1, 1, 1, 9, 1, 3, 3, 1, // 60-69
    1, // 70
};
// clang-format on

constexpr int32_t command_count = 71;

struct SLOT_PLACE {
    int32_t offset;
    int32_t length;
};

// Function-key slots in sub-processor RAM: F1 to F6, then the same keys with shift.
constexpr SLOT_PLACE slot_place[IO::function_key_slots] = {
    {0, 42},   {42, 42},  {84, 42},  {126, 42}, {168, 42}, {210, 46},
    {256, 42}, {298, 42}, {340, 42}, {382, 42}, {424, 42}, {466, 46}};

// Label (three characters) and text of each slot; '^' stands for a carriage return.
constexpr const char* default_function_keys[IO::function_key_slots] = {
    "tim?TIME$^", "cldCLOAD\"", "locLOCATE ", "lstLIST ", "runRUN^",  "",
    "dat?DATE$^", "csvCSAVE\"", "prtPRINT ",  "slpSLEEP", "cntCONT^", ""};

// Day of the week (0 = Sunday) as the clock reply codes it.
constexpr uint8_t weekday_code[7] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};

} // namespace

void IO::set_default_function_keys() {
    std::memset(sub_ram, 0, 512);
    for (int32_t s = 0; s < function_key_slots; ++s)
        std::memcpy(sub_ram + slot_place[s].offset, default_function_keys[s],
                    std::strlen(default_function_keys[s]) + 1);
    for (int32_t i = 0; i < 512; ++i)
        if (sub_ram[i] == '^') sub_ram[i] = 0x0D;
}

// The sub-processor's address map as the memory commands see it.
int32_t IO::read_sub_memory(int32_t a) const {
    if (a == 0xC00E) return 0x0A;
    if (a == 0xD000) return 0x30;
    if (a >= 0x0200 && a <= 0x02FF) return font[0x400 + a - 0x200];
    if (a >= 0x0300 && a <= 0x03FF) return font[0x700 + a - 0x300];
    return sub_ram[a & 0x7FF];
}

void IO::write_sub_memory(int32_t a, int32_t data) {
    const uint8_t value = static_cast<uint8_t>(data);
    if (a >= 0x0200 && a <= 0x02FF)
        font[0x400 + a - 0x200] = value;
    else if (a >= 0x0300 && a <= 0x03FF)
        font[0x700 + a - 0x300] = value;
    else
        sub_ram[a & 0x7FF] = value;
}

// Takes the byte the main processor put into F1. Between commands, printable bytes after a
// cursor move are drawn at once; otherwise the byte starts or continues a command, which runs as
// soon as its last byte is in.
void IO::receive_command_byte() {
    const uint8_t b = out_latch[1];
    if (command_queue.empty()) {
        if (direct_print && b >= 0x20 && b <= 0x7F && b != 0x24) {
            // Past the last column nothing more is drawn; the column stops there.
            if (cursor_x < text_columns) ++cursor_x;
            draw_char(cursor_x, cursor_y, b);
            return;
        }
        if ((b & 0x7F) < command_count) command_queue.push(b & 0x7F);
        direct_print = false;
    } else {
        command_queue.push(b);
        if (command_queue.size() == 2) {
            const int32_t command = command_queue.front();
            if (command == 7 && b > 4) {
                // Not a scroll region after all: the byte starts a new command.
                command_queue.clear();
                command_queue.push(b & 0x7F);
            } else if (command == 12 && b == 0xB0) {
                std::memset(display, 0, sizeof display);
                command_queue.clear();
                command_queue.push(48);
            }
        }
    }
    if (command_queue.empty()) return;
    const int32_t command = command_queue.front();
    // Numbers beyond the table arrive only through the first rule above; they take no arguments.
    int32_t length = command < command_count ? command_length[command] : 1;
    const int32_t held = command_queue.size();
    if ((length & 0x80) && (length & 0x7F) < held && b == 0) length = held;
    if (held != length) return;
    COMMAND_RECORD& record = command_log[commands_run++ % command_log_size];
    record.length = held;
    for (int32_t i = 0; i < command_record_bytes; ++i)
        record.bytes[i] = static_cast<uint8_t>(command_queue.at(i));
    reply_queue.clear();
    run_command();
    command_queue.clear();
    if (!reply_queue.empty()) {
        pending_flags |= reply_ready;
        notify_cpu();
    }
}

void IO::run_command() {
    auto arg = [this] { return command_queue.pop() & 0xFF; };
    auto reply = [this](int32_t value) { reply_queue.push(value & 0xFF); };
    auto replies = [&](int32_t count, int32_t value) {
        for (int32_t i = 0; i < count; ++i)
            reply(value);
    };
    auto inside = [](int32_t x, int32_t y) { return x < display_width && y < display_height; };

    const int32_t command = command_queue.pop() & 0x7F;
    switch (command) {
    case 1: { // read_clock
        int32_t t[8] = {};
        if (host) host->get_local_time(t);
        reply(t[0] / 256);
        reply(t[0] % 256);
        reply(t[1]);
        reply(t[2]);
        reply(t[3] >= 0 && t[3] < 7 ? weekday_code[t[3]] : weekday_code[0]);
        reply(t[4]);
        reply(t[5]);
        reply(t[6]);
        break;
    }
    case 2: reply(stick_state); break;
    case 3: reply(f6_trigger); break;
    case 4: reply(space_trigger); break;
    case 5: { // read_sub_memory
        const int32_t low = arg();
        reply(read_sub_memory(arg() * 256 + low));
        break;
    }
    case 6: { // write_sub_memory
        const int32_t data = arg();
        const int32_t low = arg();
        write_sub_memory(arg() * 256 + low, data);
        break;
    }
    case 7: // set_scroll_region
        scroll_top = arg();
        scroll_end = arg() + 1;
        break;
    case 8: scroll_up(); break;
    case 9: clear_text_line(arg()); break;
    case 12: // store_block
        for (uint8_t& byte : stored_block)
            byte = static_cast<uint8_t>(arg());
        break;
    case 15: { // read_dot_row
        const int32_t y = arg();
        for (int32_t x = 0; x < display_width; ++x)
            reply(y < display_height ? display[y * display_width + x] : 0);
        break;
    }
    case 16: { // read_dot
        const int32_t x = arg(), y = arg();
        reply(inside(x, y) ? display[y * display_width + x] : 0);
        break;
    }
    case 17:
    case 18:
    case 19: { // set_dot, clear_dot, invert_dot
        const int32_t x = arg(), y = arg();
        if (!inside(x, y)) break;
        uint8_t& dot = display[y * display_width + x];
        dot = command == 17 ? 0xFF : command == 18 ? 0x00 : static_cast<uint8_t>(~dot);
        break;
    }
    case 20: { // draw_line
        const int32_t x0 = arg(), y0 = arg(), x1 = arg(), y1 = arg();
        draw_line(x0, y0, x1, y1);
        break;
    }
    case 21: { // draw_circle
        const int32_t x = arg(), y = arg(), r = arg();
        draw_circle(x, y, r);
        break;
    }
    case 22: { // set_function_key: the bytes sent, then zeros, over the whole slot
        const int32_t slot = arg();
        if (slot >= function_key_slots) break;
        for (int32_t i = 0; i < slot_place[slot].length; ++i)
            sub_ram[slot_place[slot].offset + i] = static_cast<uint8_t>(arg());
        break;
    }
    case 23: { // read_function_key: up to and including the first 0
        const int32_t slot = arg();
        if (slot >= function_key_slots) break;
        for (int32_t i = 0; i < slot_place[slot].length; ++i) {
            const uint8_t byte = sub_ram[slot_place[slot].offset + i];
            reply(byte);
            if (byte == 0) break;
        }
        break;
    }
    case 26: { // define_character
        const int32_t code = arg();
        for (int32_t i = 0; i < 8; ++i)
            font[code * 8 + i] = static_cast<uint8_t>(arg());
        break;
    }
    case 27: { // read_character
        const int32_t code = arg();
        for (int32_t i = 0; i < 8; ++i)
            reply(font[code * 8 + i]);
        break;
    }
    case 28: std::memcpy(font, font_rom, sizeof font); break; // restore_font
    case 33: replies(128, 0); break;
    case 34: reply(0x04); break;
    case 36: { // locate: a move starts direct printing
        const int32_t x = arg(), y = arg(), code = arg();
        direct_print = x != locate_x || y != locate_y;
        cursor_x = locate_x = x;
        cursor_y = locate_y = y;
        if (code != 0) draw_char(x, y, code);
        break;
    }
    case 37: cursor_visible = true; break;
    case 38: cursor_visible = false; break;
    case 39:
    case 40:
    case 55:
    case 69:
    case 70: reply(0x00); break;
    case 45:
        key_buffer.clear();
        key_text_waiting.clear();
        break;
    case 46: std::memset(display, 0, sizeof display); break;
    case 47: cursor_x = cursor_y = 0; break;
    case 48:
        function_key_line = true;
        draw_function_key_line();
        break;
    case 49:
        function_key_line = false;
        clear_text_line(3);
        break;
    case 54:
        for (uint8_t byte : stored_block)
            reply(byte);
        break;
    case 64: set_default_function_keys(); break;
    case 66: replies(8, 0); break;
    case 67:
    case 68: replies(2, 0); break;
    // No effect and no reply; their argument bytes, counted by the length table, are dropped.
    // clang-format off
    case 0: case 10: case 11: case 13: case 14: case 24: case 25: case 29: case 30: case 31:
    case 32: case 35: case 41: case 42: case 43: case 44: case 50: case 51: case 52: case 53:
    case 56: case 57: case 58: case 59: case 60: case 61: case 62: case 63: case 65: break;
    // clang-format on
    default: break; // 71 to 127, reached only by the scroll-region resynchronisation
    }
}

int32_t IO::function_key_offset(int32_t slot) {
    return slot_place[slot].offset;
}
