#pragma once

#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>
#include <map>

// A character of the machine's keyboard: the host key code (Windows virtual-key value of the
// Japanese layout) and whether shift must be held. Code 0: the character cannot be typed.
struct KEY_STROKE {
    uint8_t code = 0;
    bool shift = false;
};

// The host key code of the key at a physical position of a Japanese keyboard, from the X11
// key code of the event (Linux input code + 8); 0 when the position has no machine key.
uint8_t positional_key_code(uint32_t native_scan_code);

// The host key code of a key that means the same on every layout (Return, cursor keys, shift,
// function keys, ...); 0 for character keys.
uint8_t named_key_code(int qt_key);

// Turns the window's key events into the machine's key presses and releases. Letters go by the
// letter on the key and other keys that type a printable character type that character (the
// user's layout is honoured, shift is pressed or released around the key as the character
// needs); keys without a character, and every key while the machine's kana or graphic mode is
// on, go by their position on a Japanese keyboard.
class KEYBOARD {
  public:
    // Where the host key codes go: down = true for a press.
    using SINK = std::function<void(uint8_t code, bool down)>;
    // The key and shift that type an 8-bit character on the machine.
    using CHARACTER_KEYS = std::function<KEY_STROKE(uint8_t character)>;

    KEYBOARD(SINK sink, CHARACTER_KEYS character_keys);

    // A key went down (auto-repeats included).
    void press(int qt_key, uint32_t native_scan_code, const QString& text);
    // A key went up (not for auto-repeats).
    void release(int qt_key, uint32_t native_scan_code);
    // Lets go of every key held (the window lost the keyboard: their releases would not come).
    void release_all();
    // The machine was reset: its kana and graphic modes are off.
    void machine_reset();

  private:
    KEY_STROKE translate(int qt_key, uint32_t native_scan_code, const QString& text) const;
    void send(uint8_t code, bool down);

    SINK sink_;
    CHARACTER_KEYS character_keys_;
    std::map<int64_t, uint8_t> held_; // physical key -> code sent for its press
    bool shift_down_ = false;         // the machine's shift key, as sent
    bool kana_lock_ = false;          // the machine's modes, followed from the keys sent
    bool graph_lock_ = false;
};
