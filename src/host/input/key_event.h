#pragma once

#include <cstdint>

// Host key codes: Windows virtual-key values, which index the machine's key maps (Japanese
// keyboard layout). The codes 'A' to 'Z' and '0' to '9' are the letter and digit keys.
namespace host_key {
constexpr uint8_t back = 0x08, tab = 0x09, enter = 0x0d, shift = 0x10, control = 0x11, alt = 0x12,
                  pause = 0x13, caps_lock = 0x14, escape = 0x1b, space = 0x20, page_up = 0x21,
                  page_down = 0x22, end = 0x23, home = 0x24, left = 0x25, up = 0x26, right = 0x27,
                  down = 0x28, insert = 0x2d, del = 0x2e, f1 = 0x70, f12 = 0x7b, oem_1 = 0xba,
                  oem_plus = 0xbb, oem_comma = 0xbc, oem_minus = 0xbd, oem_period = 0xbe,
                  oem_2 = 0xbf, oem_3 = 0xc0, oem_4 = 0xdb, oem_5 = 0xdc, oem_6 = 0xdd,
                  oem_7 = 0xde, oem_102 = 0xe2, kana = 0xf2;
} // namespace host_key

// A key event of the host in terms any platform can give: where the key is, what it is named,
// and what it types on the user's layout.
struct KEY_EVENT {
    bool down = true;    // a press (automatic repeats included) or a release
    bool repeat = false; // an automatic repeat of a key held down
    // Tells the physical keys apart, so that a release finds what its press sent.
    int64_t key_id = 0;
    // The host key code of the key at this place on a Japanese keyboard; 0 when unknown.
    uint8_t position = 0;
    // The host key code of a key that means the same on every layout: a named key (Return,
    // Escape, BackSpace, cursor keys, shift, Alt, function keys, ...) or a letter 'A' to 'Z'
    // by the letter on the key; 0 for the other keys.
    uint8_t key = 0;
    // The character the key types on the user's layout (Unicode); 0 for none.
    char32_t character = 0;
};
