/*
 * Supplies the keyboard help as fixed text, built afresh on each call and handed to the caller by
 * value. The rows are grouped under two titles, the machine's keys first and then the emulator's
 * own. Nothing here is derived from the key handling, so a changed key has to be changed in these
 * strings too.
 */
#include "host/input/key_help.h"

std::vector<KEY_HELP_SECTION> keyboard_help() {
    // Several rows mirror rules in KEYBOARD: BREAK and DEL list two host keys because machine_key
    // turns escape into pause and back into del, and the row on kana and graphic characters
    // reflects translate, which then prefers the event's position to its character. Each row gives
    // the machine's key or the action first, then the host keys, in the field order of
    // KEY_HELP_ROW.
    return {
        {"The machine's keys",
         {
             {"A to Z",
              "the letter keys: capitals, small letters with Shift, as on the machine (with "
              "Letters as typed: capitals and small letters as your keyboard types them, Caps "
              "Lock included)"},
             {"0 to 9, signs", "the keys that type them on your keyboard"},
             {"RETURN", "Return or Enter"},
             {"SPACE", "the space bar"},
             {"SHIFT, CTRL", "Shift, Ctrl"},
             {"GRPH: graphic characters on or off", "Alt, pressed and let go alone"},
             {"KANA: kana on or off", "Menu (the context-menu key), or Katakana/Hiragana"},
             {"while kana or graphic characters are on",
              "every key by its place on a Japanese keyboard"},
             {"BREAK", "Escape or Pause"},
             {"DEL", "BackSpace or Delete"},
             {"INS", "Insert"},
             {"HOME, CLR", "Home, Shift+Home"},
             {"cursor keys", "the arrow keys"},
             {"F1 to F6", "F1 to F6"},
             {"F7 to F12 (Shift with F1 to F6)", "Shift+F1 to F6, or F7 to F12"},
         }},
        {"The emulator's keys",
         {
             {"full screen on or off", "Alt+Enter"},
             {"run flat out (fast-forward)", "End or Tab, held down"},
             {"run backwards (rewind)", "Shift+End, held down"},
             {"copy the screen's text, save the transcript", "Ctrl+Shift+C, Ctrl+Shift+S"},
             {"pause the machine, or let it go on", "Ctrl+End (Control > Pause)"},
             {"quick save to slot 1, slot 2", "Page Up, Shift+Page Up"},
             {"quick load from slot 1, slot 2", "Page Down, Shift+Page Down"},
             {"debugger window: run, step over, step into, step out", "F5, F10, F11, Shift+F11"},
             {"debugger window: run to the selected line", "Ctrl+F10"},
             {"debugger window (Keep history on): step back, run back to the last stop",
              "Ctrl+F11, Shift+F5"},
         }},
    };
}
