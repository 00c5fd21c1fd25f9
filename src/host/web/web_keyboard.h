#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// The page's key events (KeyboardEvent.code and KeyboardEvent.key) as the machine's key presses
// and releases, by the desktop's rules: letters go by the letter on the key, other keys that type
// a printable character type that character (shift is pressed or released around the key as the
// character needs), and keys without a character, and every key while the machine's kana or
// graphic mode is on, go by their position on a Japanese keyboard. BackSpace is the machine's DEL.

// The host key code (Windows virtual-key value of the Japanese layout) of the key at a physical
// position, from KeyboardEvent.code; 0 when the position has no machine key.
uint8_t positional_key_code(std::string_view code);

// The host key code of a key that means the same on every layout, from KeyboardEvent.key
// ("Enter", "ArrowLeft", "Shift", "F1", ...); 0 for character keys.
uint8_t named_key_code(std::string_view key);

// A character of the machine's keyboard: its host key code and whether shift must be held.
struct WEB_KEY_STROKE {
    uint8_t code = 0;
    bool shift = false;
};

class WEB_KEYBOARD {
  public:
    // Where the host key codes go: down = true for a press.
    using SINK = std::function<void(uint8_t code, bool down)>;

    explicit WEB_KEYBOARD(SINK sink) : sink_(std::move(sink)) {}

    // A key went down (auto-repeats included). False when the key means nothing to the machine
    // (the page may then let the browser have it).
    bool press(const std::string& code, std::string_view key);
    // A key went up (key: what it typed, for synthetic events without a code).
    void release(const std::string& code, std::string_view key);
    // Lets go of every key held (the page lost the keyboard: their releases would not come).
    void release_all();
    // The machine was reset: its kana and graphic modes are off.
    void machine_reset();

    bool kana_lock() const { return kana_lock_; }
    bool graph_lock() const { return graph_lock_; }

  private:
    WEB_KEY_STROKE translate(std::string_view code, std::string_view key) const;
    void send(uint8_t code, bool down);
    // The physical key of an event; synthetic events without a code go by their key's name.
    static std::string physical_key(const std::string& code, std::string_view key);

    SINK sink_;
    std::map<std::string, uint8_t> held_; // physical key -> code sent for its press
    bool shift_down_ = false;             // the machine's shift key, as sent
    bool kana_lock_ = false;              // the machine's modes, followed from the keys sent
    bool graph_lock_ = false;
};
