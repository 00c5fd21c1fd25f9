#pragma once

#include <array>
#include <cstdint>
#include <string>

// Receives the key events of a paste (host virtual-key codes).
class KEY_TARGET {
  public:
    virtual ~KEY_TARGET() = default;
    virtual void press_key(int32_t code) = 0;
    virtual void release_key(int32_t code) = 0;
};

// A host key and whether shift must be held for it.
struct PASTE_KEY {
    uint8_t code = 0;
    bool shift = false;
    bool operator==(const PASTE_KEY&) const = default;
};

// The key that types each 8-bit character on the Japanese keyboard layout (code 0: none).
extern const std::array<PASTE_KEY, 256> paste_key_table;

// Types a text into the machine at a fixed pace, one step per emulated frame: a character takes
// 10 frames (key held from the 2nd to the 6th), a line end 30. Shift goes down one frame before
// a character that needs it and stays down across such characters.
class PASTE {
  public:
    static constexpr int32_t shift_key = 16;
    static constexpr int32_t return_key = 13;

    explicit PASTE(KEY_TARGET* target) : keys(target) {}

    // Starts typing text (up to its first NUL); a running paste ends first.
    void start(const std::string& text);
    // Ends the paste and lets go of any key it holds.
    void stop();
    // Ends the paste without any key event (the target is going away).
    void release();
    // Advances by one frame.
    void step();
    bool running() const { return paste_step != 0; }

    int32_t paste_step = 0;
    std::string paste_text;
    int32_t paste_length = 0;
    int32_t paste_position = 0;
    PASTE_KEY paste_code;
    bool paste_shift = false;

  private:
    void end_check();
    bool key_held() const;
    KEY_TARGET* keys;
};
