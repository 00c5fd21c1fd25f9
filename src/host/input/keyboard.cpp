#include "host/input/keyboard.h"

namespace {

using namespace host_key;

bool is_letter(uint8_t code) {
    return code >= 'A' && code <= 'Z';
}

// Keys that change the machine's modes and post nothing to its processor.
bool is_mode_key(uint8_t code) {
    return code == shift || code == control || code == alt || code == kana || code == caps_lock;
}

// The machine has neither BackSpace nor Escape: they give its DEL and break keys.
uint8_t machine_key(uint8_t code) {
    if (code == back) return del;
    if (code == escape) return pause;
    return code;
}

} // namespace

void KEYBOARD::key(const KEY_EVENT& event) {
    if (event.key == alt) {
        if (event.down) {
            // Only a first press counts: repeats would toggle the graph mode over and over, and
            // an Alt still held when the window gets the keyboard back repeats.
            if (event.repeat || alt_ != ALT::up) return;
            alt_ = ALT::waiting;
            alt_press_ = event;
            return;
        }
        const ALT state = alt_;
        alt_ = ALT::up;
        if (state == ALT::waiting) enqueue({alt_press_});
        if (state == ALT::waiting || state == ALT::sent) enqueue({event});
        return;
    }
    if (event.down && alt_ == ALT::waiting) {
        // Alt with another key: the graph mode goes on before that key is read.
        enqueue({alt_press_});
        alt_ = ALT::sent;
    }
    enqueue({event});
}

void KEYBOARD::host_shortcut() {
    if (alt_ == ALT::waiting) alt_ = ALT::used;
}

void KEYBOARD::release_all() {
    // A held-back Alt never reaches the machine; one already sent is let go with the others.
    alt_ = ALT::up;
    enqueue({KEY_EVENT{}, true});
}

void KEYBOARD::clear() {
    queue_.clear();
    presses_waiting_ = 0;
    alt_ = ALT::up;
    held_.clear();
    shift_down_ = false;
}

void KEYBOARD::enqueue(const ENTRY& entry) {
    if (entry.event.down && !entry.release_all) {
        // Repeats are kept: the window system takes a key typed twice quickly for a repeat.
        if (presses_waiting_ >= press_limit) return;
        ++presses_waiting_;
    }
    queue_.push_back(entry);
}

void KEYBOARD::run_frame(KEY_MACHINE& machine) {
    bool typed = false;
    while (!queue_.empty()) {
        const ENTRY entry = queue_.front();
        if (entry.release_all) {
            queue_.pop_front();
            while (!held_.empty())
                release(held_.begin()->first, machine);
            continue;
        }
        if (!entry.event.down) {
            queue_.pop_front();
            release(entry.event.key_id, machine);
            continue;
        }
        // The mode of this press is the one the presses before it have left.
        const PASTE_KEY stroke = translate(entry.event, machine);
        const bool types = stroke.code != 0 && !is_mode_key(stroke.code);
        if (types && typed) break;
        typed = typed || types;
        queue_.pop_front();
        --presses_waiting_;
        if (stroke.code != 0) press(entry.event, stroke, machine);
    }
}

PASTE_KEY KEYBOARD::translate(const KEY_EVENT& event, const KEY_MACHINE& machine) const {
    if (event.key != 0 && !is_letter(event.key)) return {machine_key(event.key), shift_down_};
    const bool modes = machine.kana_mode() || machine.graph_mode();
    if (!(modes && event.position != 0)) {
        // The letter as the host typed it, capital or small (Shift and Caps Lock included).
        const bool typed_letter = (event.character >= 'A' && event.character <= 'Z') ||
                                  (event.character >= 'a' && event.character <= 'z');
        if (letters_as_typed && is_letter(event.key) && typed_letter)
            return paste_key_table[uint8_t(event.character)];
        // The letter on the key; the machine's own shift decides between capital and small.
        if (is_letter(event.key)) return {event.key, shift_down_};
        if (event.character > 0x20 && event.character < 0x7f) {
            const PASTE_KEY stroke = paste_key_table[uint8_t(event.character)];
            if (stroke.code != 0) return stroke;
        }
    }
    if (event.position != 0) return {machine_key(event.position), shift_down_};
    return {};
}

void KEYBOARD::press(const KEY_EVENT& event, PASTE_KEY stroke, KEY_MACHINE& machine) {
    // A key pressed again while down may now type another code (a mode changed meanwhile): the
    // code its last press sent goes up first, or it would stay down in the machine.
    auto held = held_.find(event.key_id);
    if (held != held_.end() && held->second != stroke.code) send(held->second, false, machine);
    held_[event.key_id] = stroke.code;
    if (stroke.code == shift || stroke.shift == shift_down_) {
        send(stroke.code, true, machine);
        return;
    }
    // The character needs the other shift state: change it for this one key press only.
    const bool user_shift = shift_down_;
    send(shift, !user_shift, machine);
    send(stroke.code, true, machine);
    send(shift, user_shift, machine);
}

void KEYBOARD::release(int64_t key_id, KEY_MACHINE& machine) {
    auto it = held_.find(key_id);
    if (it == held_.end()) return;
    const uint8_t code = it->second;
    held_.erase(it);
    send(code, false, machine);
}

void KEYBOARD::send(uint8_t code, bool down, KEY_MACHINE& machine) {
    if (code == shift) shift_down_ = down;
    if (down)
        machine.press_key(code);
    else
        machine.release_key(code);
}
