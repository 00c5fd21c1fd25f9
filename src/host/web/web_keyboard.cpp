/*
 * Turns page key events into a stream of host key codes for the sink, adding shift changes where a
 * character needs them. press() has translate() choose a code, notes it under the physical key and
 * passes it to send(); release() looks up that note instead of translating again, since the key's
 * text may have changed in between. send() is the one way to the sink, so the shift state and the
 * modes it follows match what was sent. translate() reads both of them, which makes its result
 * depend on earlier keys.
 */
#include "host/web/web_keyboard.h"

#include "host/input/paste.h"

namespace {

// Letters and digits are not listed because their codes equal their ASCII characters, 'A' to 'Z'
// and '0' to '9'.
constexpr uint8_t vk_tab = 0x09, vk_return = 0x0d, vk_shift = 0x10, vk_control = 0x11,
                  vk_menu = 0x12, vk_pause = 0x13, vk_capital = 0x14, vk_space = 0x20,
                  vk_prior = 0x21, vk_next = 0x22, vk_end = 0x23, vk_home = 0x24, vk_left = 0x25,
                  vk_up = 0x26, vk_right = 0x27, vk_down = 0x28, vk_insert = 0x2d, vk_delete = 0x2e,
                  vk_f1 = 0x70, vk_oem_1 = 0xba, vk_oem_plus = 0xbb, vk_oem_comma = 0xbc,
                  vk_oem_minus = 0xbd, vk_oem_period = 0xbe, vk_oem_2 = 0xbf, vk_oem_3 = 0xc0,
                  vk_oem_4 = 0xdb, vk_oem_5 = 0xdc, vk_oem_6 = 0xdd, vk_oem_7 = 0xde,
                  vk_oem_102 = 0xe2, vk_kana = 0xf2;

// One table row: a browser name and the code to send for it.
struct NAMED {
    std::string_view name;
    uint8_t code;
};

// KeyboardEvent.code of a PC keyboard, with the key each position is on a Japanese keyboard.
constexpr NAMED positions[] = {
    {"Escape", vk_pause}, // break, for keyboards without a Pause key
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
    {"Minus", vk_oem_minus},
    {"Equal", vk_oem_7},
    {"Backspace", vk_delete},
    {"Tab", vk_tab},
    {"BracketLeft", vk_oem_3},
    {"BracketRight", vk_oem_4},
    {"Enter", vk_return},
    {"NumpadEnter", vk_return},
    {"ControlLeft", vk_control},
    {"ControlRight", vk_control},
    {"Semicolon", vk_oem_plus},
    {"Quote", vk_oem_1},
    {"ShiftLeft", vk_shift},
    {"ShiftRight", vk_shift},
    {"Backslash", vk_oem_6},
    {"Comma", vk_oem_comma},
    {"Period", vk_oem_period},
    {"Slash", vk_oem_2},
    {"AltLeft", vk_menu},
    {"AltRight", vk_menu},
    {"Space", vk_space},
    {"CapsLock", vk_capital},
    {"IntlBackslash", vk_oem_102},
    {"IntlRo", vk_oem_102},
    {"IntlYen", vk_oem_5},
    {"KanaMode", vk_kana},
    {"Lang3", vk_kana},
    {"Lang4", vk_kana},
    {"ContextMenu", vk_kana},
    {"Home", vk_home},
    {"ArrowUp", vk_up},
    {"PageUp", vk_prior},
    {"ArrowLeft", vk_left},
    {"ArrowRight", vk_right},
    {"End", vk_end},
    {"ArrowDown", vk_down},
    {"PageDown", vk_next},
    {"Insert", vk_insert},
    {"Delete", vk_delete},
    {"Pause", vk_pause},
};

// KeyboardEvent.key values that name the same key on every layout.
constexpr NAMED names[] = {
    {"Enter", vk_return},     {"Backspace", vk_delete}, {"Tab", vk_tab},
    {"Escape", vk_pause},     {"Pause", vk_pause},      {"Shift", vk_shift},
    {"Control", vk_control},  {"Alt", vk_menu},         {"CapsLock", vk_capital},
    {" ", vk_space},          {"PageUp", vk_prior},     {"PageDown", vk_next},
    {"End", vk_end},          {"Home", vk_home},        {"ArrowLeft", vk_left},
    {"ArrowUp", vk_up},       {"ArrowRight", vk_right}, {"ArrowDown", vk_down},
    {"Insert", vk_insert},    {"Delete", vk_delete},    {"KanaMode", vk_kana},
    {"Katakana", vk_kana},    {"Hiragana", vk_kana},    {"HiraganaKatakana", vk_kana},
    {"ContextMenu", vk_kana},
};

// The first match wins; 0 means "not found", so no row may carry code 0.
uint8_t find(const NAMED* begin, const NAMED* end, std::string_view name) {
    for (const NAMED* n = begin; n != end; n++)
        if (n->name == name) return n->code;
    return 0;
}

// The number of a function key name "F1" to "F12"; 0 otherwise.
int function_key(std::string_view name) {
    // The length limit rejects the plain letter "F" as well as longer names starting with F.
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return 0;
    int n = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9') return 0;
        // Builds the decimal number digit by digit: "F11" gives 1, then 11.
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? n : 0;
}

// The one printable ASCII character that the key types; 0 for anything else.
char printable(std::string_view key) {
    // The space is left out because the names table has it. A character outside ASCII takes
    // several bytes in UTF-8 and fails the size test.
    return key.size() == 1 && key[0] > 0x20 && key[0] < 0x7f ? key[0] : 0;
}

// Borrows the paste table, which tells for a character which key types it and whether with shift.
// A code of 0 means that no key does.
WEB_KEY_STROKE character_keys(char c) {
    const PASTE_KEY& key = paste_key_table[static_cast<uint8_t>(c)];
    return {key.code, key.shift};
}

} // namespace

uint8_t positional_key_code(std::string_view code) {
    // "KeyQ" gives 'Q', whatever letter the user's layout has there.
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<uint8_t>(code[3]);
    // The codes of F1 to F12 are consecutive: "F5" gives 0x70 + 4 = 0x74.
    if (int n = function_key(code)) return static_cast<uint8_t>(vk_f1 + n - 1);
    return find(std::begin(positions), std::end(positions), code);
}

uint8_t named_key_code(std::string_view key) {
    if (int n = function_key(key)) return static_cast<uint8_t>(vk_f1 + n - 1);
    return find(std::begin(names), std::end(names), key);
}

// Tries the key's name first, then its character, then its position. A result with code 0 means
// the key is not for the machine. Where the character does not dictate a shift state, the current
// one is returned, so that press() sends the key without touching shift.
WEB_KEY_STROKE WEB_KEYBOARD::translate(std::string_view code, std::string_view key) const {
    // AltGraph selects the layout's third characters; it is not the machine's graphic key.
    if (key == "AltGraph") return {};
    if (uint8_t named = named_key_code(key)) return {named, shift_down_};
    const uint8_t position = positional_key_code(code);
    const char c = printable(key);
    // With a mode on, the position decides, but only if there is one; an event without a known
    // position still goes by its character.
    if (c && !((kana_lock_ || graph_lock_) && position)) {
        // The letter on the key; the machine's own shift decides between capital and small.
        if (c >= 'a' && c <= 'z') return {static_cast<uint8_t>(c - 'a' + 'A'), shift_down_};
        if (c >= 'A' && c <= 'Z') return {static_cast<uint8_t>(c), shift_down_};
        WEB_KEY_STROKE stroke = character_keys(c);
        // A character that the table cannot type falls through to the key's position.
        if (stroke.code != 0) return stroke;
    }
    if (position) return {position, shift_down_};
    return {};
}

// The modes change on a press only; a release passes through without touching them.
void WEB_KEYBOARD::send(uint8_t code, bool down) {
    if (down) {
        if (code == vk_kana) {
            graph_lock_ = kana_lock_ ? false : graph_lock_;
            kana_lock_ = !kana_lock_;
        } else if (code == vk_menu) {
            kana_lock_ = graph_lock_ ? false : kana_lock_;
            graph_lock_ = !graph_lock_;
        }
    }
    // Follows the shift codes sent, including those that press() inserts itself, not the user's
    // finger.
    if (code == vk_shift) shift_down_ = down;
    sink_(code, down);
}

bool WEB_KEYBOARD::press(const std::string& code, std::string_view key) {
    WEB_KEY_STROKE stroke = translate(code, key);
    if (stroke.code == 0) return false;
    // Notes the code actually sent. If "!" is pressed and shift is let go first, the release may
    // arrive as "1", but the physical key still finds the right code.
    held_[physical_key(code, key)] = stroke.code;
    // Shift itself, and a key whose shift state already fits, need no detour.
    if (stroke.code == vk_shift || stroke.shift == shift_down_) {
        send(stroke.code, true);
        return true;
    }
    // The character needs the other shift state: change it for this one key press only.
    const bool user_shift = shift_down_;
    // If the user holds shift for a character that needs none, the sink gets shift up, key down,
    // shift down. These shift codes are not noted in held_, as no physical key stands behind them.
    send(vk_shift, !user_shift);
    send(stroke.code, true);
    send(vk_shift, user_shift);
    return true;
}

std::string WEB_KEYBOARD::physical_key(const std::string& code, std::string_view key) {
    if (!code.empty()) return code;
    // The prefix keeps a key name apart from an equal code: "Enter" is both. Letters are made
    // capital so that "a" and "A" share one entry.
    std::string name = "key:";
    for (char c : key)
        name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return name;
}

void WEB_KEYBOARD::release(const std::string& code, std::string_view key) {
    auto it = held_.find(physical_key(code, key));
    // No note means that the press was not taken or that release_all() has already let the key go.
    if (it == held_.end()) return;
    // Copied first, because erasing the entry invalidates the iterator.
    const uint8_t sent = it->second;
    held_.erase(it);
    send(sent, false);
}

void WEB_KEYBOARD::release_all() {
    // Each pass removes one entry before sending its release, so the loop ends when the map is
    // empty. A shift key among them also clears shift_down_ through send().
    while (!held_.empty()) {
        const uint8_t sent = held_.begin()->second;
        held_.erase(held_.begin());
        send(sent, false);
    }
}

// Held keys and shift stay as they are, since a reset does not lift the user's fingers, and
// nothing is sent.
void WEB_KEYBOARD::machine_reset() {
    kana_lock_ = false;
    graph_lock_ = false;
}
