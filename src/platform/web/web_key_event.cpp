/*
 * Translates the browser's key events into KEY_EVENTs. Each event describes its key in three ways:
 * the physical position from the code, the layout-independent key from the key value, and the
 * single character typed. A part that does not apply is 0, and machine_takes looks at all three to
 * decide whether the browser should get the key instead. Both lookups try letters and function
 * keys by rule first and then search a table.
 */
#include "platform/web/web_key_event.h"

#include <functional>
#include <string>

namespace {

using namespace host_key;

// One table row. Since find returns 0 for an unknown name, a row must not use 0 as its code.
struct NAMED {
    std::string_view name;
    uint8_t code;
};

// KeyboardEvent.code of a PC keyboard, with the key each position is on a Japanese keyboard.
constexpr NAMED positions[] = {
    {"Escape", escape},
    {"Digit1", '1'},
    {"Digit2", '2'},
    {"Digit3", '3'},
    {"Digit4", '4'},
    {"Digit5", '5'},
    {"Digit6", '6'},
    {"Digit7", '7'},
    {"Digit8", '8'},
    {"Digit9", '9'},
    {"Digit0", '0'},
    {"Minus", oem_minus},
    {"Equal", oem_7},
    {"Backspace", back},
    {"Tab", tab},
    {"BracketLeft", oem_3},
    {"BracketRight", oem_4},
    {"Enter", enter},
    {"NumpadEnter", enter},
    {"ControlLeft", control},
    {"ControlRight", control},
    {"Semicolon", oem_plus},
    {"Quote", oem_1},
    {"ShiftLeft", shift},
    {"ShiftRight", shift},
    {"Backslash", oem_6},
    {"Comma", oem_comma},
    {"Period", oem_period},
    {"Slash", oem_2},
    {"AltLeft", alt},
    {"AltRight", alt},
    {"Space", space},
    {"CapsLock", caps_lock},
    {"IntlBackslash", oem_102},
    {"IntlRo", oem_102},
    {"IntlYen", oem_5},
    {"KanaMode", kana},
    {"Lang3", kana},
    {"Lang4", kana},
    {"ContextMenu", kana},
    {"Home", home},
    {"ArrowUp", up},
    {"PageUp", page_up},
    {"ArrowLeft", left},
    {"ArrowRight", right},
    {"End", end},
    {"ArrowDown", down},
    {"PageDown", page_down},
    {"Insert", insert},
    {"Delete", del},
    {"Pause", pause},
};

// KeyboardEvent.key values that name the same key on every layout.
constexpr NAMED names[] = {
    {"Enter", enter},      {"Backspace", back},   {"Tab", tab},
    {"Escape", escape},    {"Pause", pause},      {"Shift", shift},
    {"Control", control},  {"Alt", alt},          {"CapsLock", caps_lock},
    {" ", space},          {"PageUp", page_up},   {"PageDown", page_down},
    {"End", end},          {"Home", home},        {"ArrowLeft", left},
    {"ArrowUp", up},       {"ArrowRight", right}, {"ArrowDown", down},
    {"Insert", insert},    {"Delete", del},       {"KanaMode", kana},
    {"Katakana", kana},    {"Hiragana", kana},    {"HiraganaKatakana", kana},
    {"ContextMenu", kana},
};

uint8_t find(const NAMED* begin, const NAMED* end, std::string_view name) {
    for (const NAMED* n = begin; n != end; n++)
        if (n->name == name) return n->code;
    return 0;
}

// The number of a function key name "F1" to "F12"; 0 otherwise.
int function_key(std::string_view name) {
    // At most two digits pass, so n cannot overflow. "F12" gives 1, then 12; "F13" and "Fn" give
    // 0.
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return 0;
    int n = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? n : 0;
}

// The one character that a UTF-8 text holds; 0 when it holds none or more than one.
char32_t single_character(std::string_view text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    // The top bits of the first byte tell the length: 110 starts two bytes, 1110 three. A key name
    // such as "Enter" starts with a one-byte character but is five bytes long, so the size test
    // below turns it away.
    const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : 4;
    if (text.size() != length) return 0;
    if (length == 1) return lead;
    // The mask drops the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. Each
    // further byte adds six bits. For the yen sign, C2 A5, this starts with 2, and 2 << 6 | 0x25
    // makes 0xA5.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; i++) {
        const auto next = static_cast<unsigned char>(text[i]);
        if (next >> 6 != 2) return 0;
        c = c << 6 | (next & 0x3F);
    }
    return c;
}

} // namespace

uint8_t position_of_code(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<uint8_t>(code[3]);
    // Relies on the function keys' codes being consecutive: "F3" gives f1 + 2.
    if (int n = function_key(code)) return static_cast<uint8_t>(f1 + n - 1);
    return find(std::begin(positions), std::end(positions), code);
}

// Both cases of a letter give the capital's code, so Shift does not change which key it is. Digits
// and signs give 0 here, because their keys differ between layouts; they are carried by the
// event's character.
uint8_t named_key_code(std::string_view key) {
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z')
        return static_cast<uint8_t>(key[0] - 'a' + 'A');
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') return static_cast<uint8_t>(key[0]);
    if (int n = function_key(key)) return static_cast<uint8_t>(f1 + n - 1);
    return find(std::begin(names), std::end(names), key);
}

std::optional<KEY_EVENT> key_event_of(std::string_view code, std::string_view key, bool down,
                                      bool repeat) {
    if (key == "AltGraph") return std::nullopt;
    KEY_EVENT event;
    event.down = down;
    event.repeat = repeat;
    event.position = position_of_code(code);
    event.key = named_key_code(key);
    event.character = single_character(key);
    // A letter's press and release may differ in case; other keys type alike both ways.
    std::string id = code.empty() ? "key " + std::string(key) : std::string(code);
    // Without a code, a press of "a" and a release of "A" both become "key A", so the release
    // matches its press. With a code the id follows the position, so letting go of Shift while a
    // key is held does not change it.
    if (code.empty() && event.key >= 'A' && event.key <= 'Z')
        id = "key " + std::string(1, event.key);
    // The hash is only sure to be the same within one run of the program, so the id must not be
    // stored.
    event.key_id = static_cast<int64_t>(std::hash<std::string>{}(id));
    return event;
}

// A character counts by itself only from 0x21 to 0x7E; a space is recognised through the names
// table. An accented letter without a code is therefore left to the browser, but with the code
// "KeyE" its position is enough.
bool machine_takes(const KEY_EVENT& event) {
    return event.position != 0 || event.key != 0 ||
           (event.character > 0x20 && event.character < 0x7F);
}
