#pragma once

#include <cstdint>

// The host keys that are the session's rather than the machine's, alike on every platform:
// Page Up saves quick slot 1 and Page Down loads it, with Shift slot 2; Tab held down runs the
// machine flat out.
struct SHORTCUT {
    enum ACTION { none, command, fast_forward } action = none;
    int32_t command_id = 0; // for a command: its menu command, run when the key goes down
};

// The shortcut of a host key (a host_key code) with the modifiers held; none for the machine's
// keys and for combinations with Control, Alt or Meta.
SHORTCUT shortcut_of(uint8_t key, bool shift, bool control_alt_or_meta);
