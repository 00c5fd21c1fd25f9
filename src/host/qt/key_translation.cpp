/*
 * Turns Qt key events into virtual-key codes and passes them to the sink as presses and releases.
 * press() gets its code from translate(), which tries named keys, then the typed character, then
 * the key's place on a Japanese keyboard; with a lock on, a known place goes before the character.
 * send() is the one way to the sink and keeps the shift and lock flags up to date. held_ keeps the
 * code each physical key was pressed with, so its release sends the same code even if shift, a
 * lock or the layout has changed in between.
 */
#include "host/qt/key_translation.h"

namespace {

// Windows virtual-key values. Letters and digits have no names here because their codes equal
// their ASCII characters, which is why the table below can use 'Q' or '1' directly.
constexpr uint8_t vk_back = 0x08, vk_tab = 0x09, vk_return = 0x0d, vk_shift = 0x10,
                  vk_control = 0x11, vk_menu = 0x12, vk_pause = 0x13, vk_capital = 0x14,
                  vk_space = 0x20, vk_prior = 0x21, vk_next = 0x22, vk_end = 0x23, vk_home = 0x24,
                  vk_left = 0x25, vk_up = 0x26, vk_right = 0x27, vk_down = 0x28, vk_insert = 0x2d,
                  vk_delete = 0x2e, vk_f1 = 0x70, vk_oem_1 = 0xba, vk_oem_plus = 0xbb,
                  vk_oem_comma = 0xbc, vk_oem_minus = 0xbd, vk_oem_period = 0xbe, vk_oem_2 = 0xbf,
                  vk_oem_3 = 0xc0, vk_oem_4 = 0xdb, vk_oem_5 = 0xdc, vk_oem_6 = 0xdd,
                  vk_oem_7 = 0xde, vk_oem_102 = 0xe2, vk_kana = 0xf2;

// Linux input codes of a PC keyboard, with the key each is on a Japanese keyboard.
struct POSITION {
    uint16_t input_code;
    uint8_t code;
};
// Several input codes may share one key code, as 42 and 54 do for the two shift keys. The search
// takes the first match, so an input code should appear only once.
constexpr POSITION positions[] = {
    {1, vk_pause}, // Escape: break, for keyboards without a Pause key
    {2, '1'},           {3, '2'},
    {4, '3'},           {5, '4'},
    {6, '5'},           {7, '6'},
    {8, '7'},           {9, '8'},
    {10, '9'},          {11, '0'},
    {12, vk_oem_minus}, {13, vk_oem_7},
    {14, vk_back},      {15, vk_tab},
    {16, 'Q'},          {17, 'W'},
    {18, 'E'},          {19, 'R'},
    {20, 'T'},          {21, 'Y'},
    {22, 'U'},          {23, 'I'},
    {24, 'O'},          {25, 'P'},
    {26, vk_oem_3},     {27, vk_oem_4},
    {28, vk_return},    {29, vk_control},
    {30, 'A'},          {31, 'S'},
    {32, 'D'},          {33, 'F'},
    {34, 'G'},          {35, 'H'},
    {36, 'J'},          {37, 'K'},
    {38, 'L'},          {39, vk_oem_plus},
    {40, vk_oem_1},     {42, vk_shift},
    {43, vk_oem_6},     {44, 'Z'},
    {45, 'X'},          {46, 'C'},
    {47, 'V'},          {48, 'B'},
    {49, 'N'},          {50, 'M'},
    {51, vk_oem_comma}, {52, vk_oem_period},
    {53, vk_oem_2},     {54, vk_shift},
    {56, vk_menu},      {57, vk_space},
    {58, vk_capital},   {59, vk_f1},
    {60, vk_f1 + 1},    {61, vk_f1 + 2},
    {62, vk_f1 + 3},    {63, vk_f1 + 4},
    {64, vk_f1 + 5},    {65, vk_f1 + 6},
    {66, vk_f1 + 7},    {67, vk_f1 + 8},
    {68, vk_f1 + 9},    {86, vk_oem_102},
    {87, vk_f1 + 10},   {88, vk_f1 + 11},
    {89, vk_oem_102},   {90, vk_kana},
    {91, vk_kana},      {93, vk_kana},
    {96, vk_return},    {97, vk_control},
    {100, vk_menu},     {102, vk_home},
    {103, vk_up},       {104, vk_prior},
    {105, vk_left},     {106, vk_right},
    {107, vk_end},      {108, vk_down},
    {109, vk_next},     {110, vk_insert},
    {111, vk_delete},   {119, vk_pause},
    {124, vk_oem_5},    {127, vk_kana},
};

// X11 key codes are the Linux input codes plus 8: the A key, input code 30, arrives as 38.
constexpr uint32_t x11_code_offset = 8;

// Identifies a key for held_. Without a scan code the Qt key stands in, made negative so that it
// can't meet a real scan code; the extra 1 keeps even key 0 below zero. Qt key 65 becomes -66.
int64_t physical_key(int qt_key, uint32_t native_scan_code) {
    return native_scan_code != 0 ? int64_t(native_scan_code) : -int64_t(qt_key) - 1;
}

} // namespace

uint8_t positional_key_code(uint32_t native_scan_code) {
    // Covers 0, an event without a scan code, and keeps the unsigned subtraction below from
    // wrapping round.
    if (native_scan_code < x11_code_offset) return 0;
    const uint32_t input_code = native_scan_code - x11_code_offset;
    for (const POSITION& p : positions)
        if (p.input_code == input_code) return p.code;
    return 0;
}

// Covers keys that are known by name and need no character or place; 0 sends the caller on to
// those.
uint8_t named_key_code(int qt_key) {
    switch (qt_key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk_return;
    case Qt::Key_Backspace: return vk_back;
    case Qt::Key_Tab:
    // Qt reports Tab with shift held as Backtab, but it is the same key.
    case Qt::Key_Backtab: return vk_tab;
    case Qt::Key_Escape:
    case Qt::Key_Pause: return vk_pause;
    case Qt::Key_Shift: return vk_shift;
    case Qt::Key_Control: return vk_control;
    case Qt::Key_Alt: return vk_menu;
    case Qt::Key_CapsLock: return vk_capital;
    case Qt::Key_Space: return vk_space;
    case Qt::Key_PageUp: return vk_prior;
    case Qt::Key_PageDown: return vk_next;
    case Qt::Key_End: return vk_end;
    case Qt::Key_Home: return vk_home;
    case Qt::Key_Left: return vk_left;
    case Qt::Key_Up: return vk_up;
    case Qt::Key_Right: return vk_right;
    case Qt::Key_Down: return vk_down;
    case Qt::Key_Insert: return vk_insert;
    case Qt::Key_Delete: return vk_delete;
    case Qt::Key_Kana_Lock:
    case Qt::Key_Katakana:
    case Qt::Key_Hiragana:
    case Qt::Key_Hiragana_Katakana:
    case Qt::Key_Menu: return vk_kana;
    default: break;
    }
    // Both sets number F1 to F12 without gaps: F5 is 0x70 + 4 = 0x74.
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12)
        return uint8_t(vk_f1 + (qt_key - Qt::Key_F1));
    return 0;
}

KEYBOARD::KEYBOARD(SINK sink, CHARACTER_KEYS character_keys)
    : sink_(std::move(sink)), character_keys_(std::move(character_keys)) {}

// Gives the code and the shift state that must go with it, and changes nothing itself. Code 0
// means the event has no key on the machine. Named keys, letters and keys found by place carry the
// current shift state, so press() leaves shift alone for them.
KEY_STROKE KEYBOARD::translate(int qt_key, uint32_t native_scan_code, const QString& text) const {
    // AltGr selects the layout's third characters; it is not the machine's graphic key.
    if (qt_key == Qt::Key_AltGr) return {};
    if (uint8_t code = named_key_code(qt_key)) return {code, shift_down_};
    // A lock alone is not enough: if the place is unknown, the character is still tried.
    const bool by_position = (kana_lock_ || graph_lock_) && positional_key_code(native_scan_code);
    if (!by_position) {
        // The letter on the key; the machine's own shift decides between capital and small.
        if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return {uint8_t(qt_key), shift_down_};
        // Printable ASCII without the space, which was already found as a named key. Control
        // characters and longer texts go on to the lookup by place.
        if (text.size() == 1 && text[0].unicode() > 0x20 && text[0].unicode() < 0x7f) {
            KEY_STROKE stroke = character_keys_(uint8_t(text[0].unicode()));
            if (stroke.code != 0) return stroke;
        }
    }
    if (uint8_t code = positional_key_code(native_scan_code)) return {code, shift_down_};
    // No position known (synthetic events): the character that Qt names the key by.
    if (qt_key > 0x20 && qt_key < 0x7f) return character_keys_(uint8_t(qt_key));
    return {};
}

void KEYBOARD::send(uint8_t code, bool down) {
    // The locks change on the press alone, so they stay as they are when the key comes up.
    if (down) {
        if (code == vk_kana) {
            graph_lock_ = kana_lock_ ? false : graph_lock_;
            kana_lock_ = !kana_lock_;
        } else if (code == vk_menu) {
            kana_lock_ = graph_lock_ ? false : kana_lock_;
            graph_lock_ = !graph_lock_;
        }
    }
    // Follows what the sink was told, including the brief changes made by press(), so for that
    // moment it can differ from the user's own shift key.
    if (code == vk_shift) shift_down_ = down;
    sink_(code, down);
}

void KEYBOARD::press(int qt_key, uint32_t native_scan_code, const QString& text) {
    KEY_STROKE stroke = translate(qt_key, native_scan_code, text);
    if (stroke.code == 0) return;
    // Recorded by physical key, so a repeated press overwrites its entry instead of adding a
    // second one.
    held_[physical_key(qt_key, native_scan_code)] = stroke.code;
    if (stroke.code == vk_shift || stroke.shift == shift_down_) {
        send(stroke.code, true);
        return;
    }
    // The character needs the other shift state: change it for this one key press only.
    const bool user_shift = shift_down_;
    // For a stroke of '2' with shift while shift is up, the sink gets shift down, '2' down, shift
    // up; the release of '2' follows later from release(). The user's state is copied beforehand
    // because send() overwrites shift_down_.
    send(vk_shift, !user_shift);
    send(stroke.code, true);
    send(vk_shift, user_shift);
}

void KEYBOARD::release(int qt_key, uint32_t native_scan_code) {
    auto it = held_.find(physical_key(qt_key, native_scan_code));
    // A key that press() ignored, or that release_all() has already let go, has no entry and sends
    // nothing.
    if (it == held_.end()) return;
    // Copied before the erase, which makes the iterator invalid.
    const uint8_t code = it->second;
    held_.erase(it);
    send(code, false);
}

// Lets go of each key still held. A held shift passes through send() as well, so shift_down_ is
// cleared with it, and release events that arrive afterwards find no entry, so no code is released
// twice.
void KEYBOARD::release_all() {
    while (!held_.empty()) {
        const uint8_t code = held_.begin()->second;
        held_.erase(held_.begin());
        send(code, false);
    }
}

// Clears the locks without telling the sink. held_ and shift_down_ stay, because those keys may
// still be down and their releases are yet to come.
void KEYBOARD::machine_reset() {
    kana_lock_ = false;
    graph_lock_ = false;
}
