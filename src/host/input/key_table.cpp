/*
 * Maps each character byte to a key code and shift state, computed by a constexpr function from
 * ranges plus a list of punctuation. Bytes left unset keep code 0, which KEYBOARD::translate takes
 * as no key and then falls back to the key's position.
 */
#include "host/input/key_table.h"

namespace {

constexpr PASTE_KEY line_end{return_key_code, false};

constexpr std::array<PASTE_KEY, 256> build_table() {
    std::array<PASTE_KEY, 256> t{};
    t[0x0a] = t[0x0d] = line_end;
    t[0x20] = {0x20, false};
    for (int c = 0x30; c <= 0x39; c++)
        t[c] = {static_cast<uint8_t>(c), false};
    // Capitals need no shift and small letters do: 'A' (0x41) gives {0x41, false}, 'a' (0x61)
    // gives {0x41, true}.
    for (int c = 0x41; c <= 0x5a; c++) {
        t[c] = {static_cast<uint8_t>(c), false};
        t[c + 0x20] = {static_cast<uint8_t>(c), true};
    }
    struct ENTRY {
        uint8_t byte, code;
        bool shift;
    };
    // For example '!' (0x21) is the 1 key, 0x31, with shift.
    constexpr ENTRY punctuation[] = {
        {0x21, 0x31, true},  {0x22, 0x32, true},  {0x23, 0x33, true},  {0x24, 0x34, true},
        {0x25, 0x35, true},  {0x26, 0x36, true},  {0x27, 0x37, true},  {0x28, 0x38, true},
        {0x29, 0x39, true},  {0x2a, 0xba, true},  {0x2b, 0xbb, true},  {0x2c, 0xbc, false},
        {0x2d, 0xbd, false}, {0x2e, 0xbe, false}, {0x2f, 0xbf, false}, {0x3a, 0xba, false},
        {0x3b, 0xbb, false}, {0x3c, 0xbc, true},  {0x3d, 0xbd, true},  {0x3e, 0xbe, true},
        {0x3f, 0xbf, true},  {0x40, 0xc0, false}, {0x5b, 0xdb, false}, {0x5c, 0xdc, false},
        {0x5d, 0xdd, false}, {0x5e, 0xde, false}, {0x5f, 0xe2, true},  {0x60, 0xc0, true},
        {0x7b, 0xdb, true},  {0x7c, 0xdc, true},  {0x7d, 0xdd, true},  {0x7e, 0xde, true},
    };
    for (const ENTRY& e : punctuation)
        t[e.byte] = {e.code, e.shift};
    return t;
}

} // namespace

const std::array<PASTE_KEY, 256> paste_key_table = build_table();
