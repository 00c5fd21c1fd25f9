#include "x07/io.h"
#include "x07/key_maps.h"

namespace {

enum : int32_t {
    vk_back = 0x08,
    vk_shift = 0x10,
    vk_control = 0x11,
    vk_menu = 0x12,
    vk_pause = 0x13,
    vk_space = 0x20,
    vk_left = 0x25,
    vk_up = 0x26,
    vk_right = 0x27,
    vk_down = 0x28,
    vk_f1 = 0x70,
    vk_f5 = 0x74,
    vk_f6 = 0x75,
    vk_f7 = 0x76,
    vk_f12 = 0x7B,
    vk_kana = 0xF2,
};

} // namespace

// Queues a key's code and posts the next waiting one. The buffer is full only while a
// function-key text longer than its room is being typed (every other key posts a code for the
// one it adds): then the code goes behind the codes waiting for room, so that no key is lost and
// the keys keep their order.
void IO::queue_key(uint8_t code) {
    if (key_text_waiting.size() >= sizeof sub_ram) return;
    key_text_waiting.push_back(char(code));
    refill_key_buffer();
    notify_cpu();
}

// Queues the slot's text (after its three-character label) up to its 0 byte. What does not fit
// into the key buffer waits, behind any codes still waiting, and is typed as the buffer drains.
void IO::type_function_key(int32_t slot) {
    // The loop ends at the 0 byte or at the end of sub_ram, so a text without a terminator cannot
    // run past the memory. Beyond 2048 waiting bytes the rest is dropped.
    for (int32_t i = function_key_offset(slot) + 3; i < int32_t(sizeof sub_ram) && sub_ram[i]; ++i)
        if (key_text_waiting.size() < sizeof sub_ram) key_text_waiting.push_back(char(sub_ram[i]));
    refill_key_buffer();
    // An empty slot may leave nothing to send; notify_cpu would then post some other waiting
    // message instead.
    if (!key_buffer.empty()) notify_cpu();
}

void IO::refill_key_buffer() {
    std::size_t taken = 0;
    while (taken < key_text_waiting.size() && !key_buffer.full())
        key_buffer.push(uint8_t(key_text_waiting[taken++]));
    // The moved bytes are erased in one go after the loop, which keeps the rest in order.
    key_text_waiting.erase(0, taken);
}

void IO::key_down(int32_t code) {
    switch (code) {
    case vk_shift:
        shift_down = true;
        if (function_key_line) draw_function_key_line();
        return;
    case vk_control: ctrl_down = true; return;
    case vk_menu:
        if (graph_lock)
            graph_lock = kana_lock = false;
        else
            graph_lock = true;
        return;
    case vk_pause:
        break_pending = true;
        notify_cpu();
        return;
    case vk_space:
        space_trigger = 0x00;
        queue_key(0x20);
        return;
    case vk_left:
        stick_state = '7';
        queue_key(0x1D);
        return;
    case vk_up:
        stick_state = '1';
        queue_key(0x1E);
        return;
    case vk_right:
        stick_state = '2';
        queue_key(0x1C);
        return;
    case vk_down:
        stick_state = '6';
        queue_key(0x1F);
        return;
    case vk_f6:
        f6_trigger = 0x00;
        type_function_key(shift_down ? 11 : 5);
        return;
    case vk_kana:
        if (kana_lock)
            kana_lock = graph_lock = false;
        else
            kana_lock = true;
        return;
    default: break;
    }
    if (code >= vk_f1 && code <= vk_f5) {
        type_function_key(code - vk_f1 + (shift_down ? 6 : 0));
        return;
    }
    if (code >= vk_f7 && code <= vk_f12) {
        type_function_key(code - vk_f7 + 6);
        return;
    }
    KEY_MAP map = key_map_normal;
    if (ctrl_down)
        map = key_map_ctrl;
    else if (kana_lock)
        map = shift_down ? key_map_kana_shift : key_map_kana;
    else if (graph_lock)
        map = key_map_graph;
    else if (shift_down)
        map = key_map_shift;
    const uint8_t x07_code = key_map_code(map, code);
    if (x07_code != 0) queue_key(x07_code);
}

void IO::key_up(int32_t code) {
    switch (code) {
    case vk_back:
    case vk_left:
    case vk_up:
    case vk_right:
    case vk_down: stick_state = '0'; break;
    case vk_shift:
        shift_down = false;
        if (function_key_line) draw_function_key_line();
        break;
    case vk_control: ctrl_down = false; break;
    case vk_space: space_trigger = 0xFF; break;
    case vk_f6: f6_trigger = 0xFF; break;
    default: break;
    }
}
