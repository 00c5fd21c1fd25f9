/*
 * Types a text as timed key events, driven by one call of step() per frame. Step 1 reads a
 * character and sets shift, step 2 presses the key, step 6 releases it, and the steps after that
 * are waiting time. end_check() then goes back to step 1 or stops. The character table is also
 * read by KEYBOARD, so a change to it alters live typing too.
 */
#include "host/input/paste.h"

#include <array>
#include <cstring>

namespace {

constexpr PASTE_KEY line_end{PASTE::return_key, false};

constexpr std::array<PASTE_KEY, 256> build_table() {
    std::array<PASTE_KEY, 256> t{};
    t[0x0a] = t[0x0d] = line_end;
    t[0x20] = {0x20, false};
    for (int c = 0x30; c <= 0x39; c++)
        t[c] = {static_cast<uint8_t>(c), false};
    for (int c = 0x41; c <= 0x5a; c++) {
        t[c] = {static_cast<uint8_t>(c), false};
        // Small letters are the shifted ones: 'a' (0x61) becomes key 0x41 with shift.
        t[c + 0x20] = {static_cast<uint8_t>(c), true};
    }
    struct ENTRY {
        uint8_t byte, code;
        bool shift;
    };
    // Byte, key code, shift: 0x21 ('!') is the 0x31 key with shift. Bytes left out of the table
    // keep code 0 and type nothing.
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

// Lead bytes of two-byte Shift-JIS characters.
bool is_lead_byte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9f) || b >= 0xe0;
}

} // namespace

const std::array<PASTE_KEY, 256> paste_key_table = build_table();

void PASTE::start(const std::string& text) {
    // Must come before the fields are overwritten, as it needs the old step, key and shift to
    // release what is still down.
    stop();
    paste_length = static_cast<int32_t>(strnlen(text.c_str(), text.size()));
    paste_text.assign(text.c_str(), static_cast<std::size_t>(paste_length));
    paste_step = 1;
    paste_position = 0;
    paste_shift = false;
}

void PASTE::stop() {
    paste_text.clear();
    if (paste_shift) keys->release_key(shift_key);
    if (paste_code.code != 0 && key_held()) keys->release_key(paste_code.code);
    release();
}

// The character's key goes down in step 2 and comes up in step 6.
bool PASTE::key_held() const {
    // paste_step already names the next step, so it is 3 right after the press and still 6 just
    // before the release.
    return paste_step >= 3 && paste_step <= 6;
}

void PASTE::release() {
    paste_text.clear();
    paste_code = {};
    paste_step = 0;
    paste_shift = false;
}

void PASTE::end_check() {
    if (paste_position < paste_length)
        paste_step = 1;
    else
        stop();
}

void PASTE::step() {
    switch (paste_step) {
    case 0: return;
    case 1: {
        // paste_text keeps its NUL at paste_length (std::string guarantees it), which an empty
        // text reads as a byte that types nothing.
        uint8_t b = static_cast<uint8_t>(paste_text.c_str()[paste_position++]);
        // The second byte is skipped so that it is not typed as a character of its own. The pair
        // types nothing but still takes its 10 frames. A lead byte at the very end moves the
        // position past paste_length, which end_check() accepts as finished.
        if (is_lead_byte(b)) paste_position++;
        // CR LF counts as one line end, so "A\r\n" takes 10 + 30 = 40 frames.
        if (b == 0x0d && paste_position <= paste_length &&
            paste_text.c_str()[paste_position] == 0x0a)
            paste_position++;
        paste_code = paste_key_table[b];
        if (paste_code.shift && !paste_shift) {
            keys->press_key(shift_key);
            paste_shift = true;
        } else if (!paste_code.shift && paste_shift) {
            keys->release_key(shift_key);
            paste_shift = false;
        }
        paste_step = 2;
        return;
    }
    case 2:
        if (paste_code.code != 0) keys->press_key(paste_code.code);
        paste_step = 3;
        return;
    case 6:
        if (paste_code.code != 0) keys->release_key(paste_code.code);
        paste_step = 7;
        return;
    case 10:
        // A line end goes on counting to 30; other characters finish here.
        if (paste_code == line_end)
            paste_step = 11;
        else
            end_check();
        return;
    case 30: end_check(); return;
    default: paste_step++; return;
    }
}
