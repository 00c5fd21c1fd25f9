#pragma once

#include "host/screen/screen_look.h"

#include <cstdint>
#include <string>
#include <vector>

// The menu bar of the main window as plain data, and the rules that mark, grey and rebuild a
// popup each time it is about to open. A platform layer only shows what this describes.

struct MENU_ITEM {
    int32_t id = 0; // command identifier; 0 for a separator
    std::string label;
    bool enabled = true;
    bool radio = false;  // one of a group of which one item is marked
    bool toggle = false; // marked or not on its own
    bool checked = false;
};

struct MENU_POPUP {
    std::string title;
    std::vector<MENU_ITEM> items;

    // The item with this identifier, or null.
    MENU_ITEM* find(int32_t id);
};

// Positions of the popups in the menu bar.
namespace menu_position {
constexpr int control = 0;
constexpr int tape = 1;
constexpr int screen = 2;
constexpr int sound = 3;
constexpr int tools = 4;
constexpr int help = 5; // the last popup
} // namespace menu_position

// The whole bar as the program starts: Control, Tape, Screen, Sound, Tools, Help, with "Recent 1"
// to "Recent 8" as placeholders for the recent-tape list. Control ends in Pause and the save
// states; Screen ends in the two looks and Save screenshot.
std::vector<MENU_POPUP> build_menu_bar();

// What the rules depend on besides the settings record.
struct MENU_STATE {
    bool host = false; // the machine runs (false before start-up and after the close)
    bool pasting = false;
    bool recording_video = false;
    bool capturing_sound = false;
    bool full_screen = false;
    bool paused = false;
    SCREEN_LOOK look = SCREEN_LOOK::plain;
    bool keep_machine = true;
    bool tape = false; // a tape is playing or recording
    bool fast_paste = true;
    bool letters_as_typed = false;
    std::string undo_label{}; // "Undo Reset"; empty when there is nothing to undo
    bool recording_inputs = false;
    bool playing_inputs = false;
};

// Brings the popup at `position` up to date with the settings record and the state: radio
// marks, greyed items, and for the Tape popup the recent list (a greyed "None" when empty).
void update_menu(MENU_POPUP& popup, int position, const MENU_STATE& state);
