#pragma once

#include <cstdint>

// The host keys that are the session's rather than the machine's, alike on every platform:
// Page Up saves quick slot 1 and Page Down loads it, with Shift slot 2; End held down runs the
// machine flat out, Shift+End held down runs it backwards, and Control+End pauses it or lets it
// go on; Tab held down runs it flat out as well where the platform leaves Tab to the machine
// (the desktop); Ctrl+Shift+C copies the screen's text (as a terminal's copy), Ctrl+Shift+S
// saves the transcript.
struct SHORTCUT {
    enum ACTION { none, command, fast_forward, rewind } action = none;
    int32_t command_id = 0;   // for a command: its menu command, run when the key goes down
    bool machine_too = false; // the key goes on to the machine as well (which ignores it)
};

// The shortcut of a host key (a host_key code) with the modifiers held; none for the machine's
// keys and for other combinations with Control, Alt or Meta (but Ctrl+End's).
SHORTCUT shortcut_of(uint8_t key, bool shift, bool control_alt_or_meta, bool control_alone = false);
