/*
 * Turns Qt's key events into the KEY_EVENT the emulator's keyboard takes. key_event_of fills in an
 * identity for the key, its position, a key code and the character typed; named_key_code supplies
 * the code for keys other than letters.
 */
#include "platform/qt/key_translation.h"

#include "host/input/key_positions.h"

namespace {

// X11 and Wayland key codes are Linux input codes plus 8.
constexpr uint32_t native_code_offset = 8;

} // namespace

uint8_t named_key_code(int qt_key) {
    switch (qt_key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return host_key::enter;
    case Qt::Key_Backspace: return host_key::back;
    // Qt reports Shift+Tab as Backtab, so both names mean the one Tab key.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return host_key::tab;
    case Qt::Key_Escape: return host_key::escape;
    case Qt::Key_Pause: return host_key::pause;
    case Qt::Key_Shift: return host_key::shift;
    case Qt::Key_Control: return host_key::control;
    case Qt::Key_Alt: return host_key::alt;
    case Qt::Key_CapsLock: return host_key::caps_lock;
    case Qt::Key_Space: return host_key::space;
    case Qt::Key_PageUp: return host_key::page_up;
    case Qt::Key_PageDown: return host_key::page_down;
    case Qt::Key_End: return host_key::end;
    case Qt::Key_Home: return host_key::home;
    case Qt::Key_Left: return host_key::left;
    case Qt::Key_Up: return host_key::up;
    case Qt::Key_Right: return host_key::right;
    case Qt::Key_Down: return host_key::down;
    case Qt::Key_Insert: return host_key::insert;
    case Qt::Key_Delete: return host_key::del;
    case Qt::Key_Kana_Lock:
    case Qt::Key_Katakana:
    case Qt::Key_Hiragana:
    case Qt::Key_Hiragana_Katakana:
    case Qt::Key_Menu: return host_key::kana;
    default: break;
    }
    // Counts on consecutive codes on both sides: F5 becomes f1 + 4. F13 and above fall through to
    // 0.
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12)
        return uint8_t(host_key::f1 + (qt_key - Qt::Key_F1));
    return 0;
}

std::optional<KEY_EVENT> key_event_of(const QKeyEvent& e) {
    const int qt_key = e.key();
    if (qt_key == Qt::Key_AltGr) return std::nullopt;
    KEY_EVENT event;
    event.down = e.type() == QEvent::KeyPress;
    event.repeat = e.isAutoRepeat();
    const uint32_t native = e.nativeScanCode();
    // Without a scan code the id comes from Qt's key and is negative, so it cannot meet a native
    // one: Key_A (65) gives -66.
    event.key_id = native != 0 ? int64_t(native) : -int64_t(qt_key) - 1;
    // Native code 38 is input code 30. Codes below 8 would wrap round in the unsigned subtraction,
    // so they leave the position unset.
    if (native >= native_code_offset)
        event.position = position_of_input_code(native - native_code_offset);
    event.key = named_key_code(qt_key);
    // Letters get 0 from named_key_code; their capital's code replaces it, with or without Shift.
    if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) event.key = uint8_t(qt_key);
    const QString text = e.text();
    if (text.size() == 1)
        event.character = text[0].unicode();
    else if (event.position == 0 && qt_key > 0x20 && qt_key < 0x7f)
        event.character = char32_t(qt_key); // no position known (synthetic events): Qt's name
    return event;
}
