/*
 * Maps a host key and its modifiers to a shortcut, with the order of the tests deciding. Tab and
 * the Control combinations come first, then other keys with Control, Alt or Meta are refused, so
 * the switch sees only plain or shifted keys.
 */
#include "app/shortcuts.h"

#include "host/input/key_event.h"
#include "host/menu/menu_commands.h"

SHORTCUT shortcut_of(uint8_t key, bool shift, bool control_alt_or_meta, bool control_alone) {
    // Tab matches whatever modifiers are held, and the last value sets machine_too.
    if (key == host_key::tab) return {SHORTCUT::fast_forward, 0, true};
    // A caller that leaves out control_alone gets false, and with it neither this shortcut nor the
    // next.
    if (key == 'C' && shift && control_alone) return {SHORTCUT::command, command::copy_screen_text};
    if (key == 'S' && shift && control_alone) return {SHORTCUT::command, command::save_transcript};
    if (key == host_key::end && control_alt_or_meta) return {SHORTCUT::command, command::pause};
    if (control_alt_or_meta) return {};
    switch (key) {
    case host_key::end: return {shift ? SHORTCUT::rewind : SHORTCUT::fast_forward};
    case host_key::page_up:
        return {SHORTCUT::command, shift ? command::quick_save_2 : command::quick_save_1};
    case host_key::page_down:
        return {SHORTCUT::command, shift ? command::quick_load_2 : command::quick_load_1};
    default: return {};
    }
}
