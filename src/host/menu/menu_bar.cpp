/*
 * Describes the program's menu bar as data and keeps it in step with the program. build_menu_bar()
 * lays out the popups with their fixed items, and update_menu() then sets what is enabled, checked
 * or relabelled in one popup from a MENU_STATE and the global config. The two are tied together by
 * command ids: items are found by id, and several groups are handled as runs of consecutive ids,
 * so the order of the ids matters as much as their values.
 */
#include "host/menu/menu_bar.h"

#include "common/config.h"
#include "host/menu/menu_commands.h"

// Returns the first item with this id, or nullptr. The pointer leads into the popup's own list, so
// it should not be kept while items are added or removed.
MENU_ITEM* MENU_POPUP::find(int32_t id) {
    for (auto& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

namespace {

MENU_ITEM item(int32_t id, const char* label, bool radio = false) {
    MENU_ITEM it;
    it.id = id;
    it.label = label;
    it.radio = radio;
    return it;
}

MENU_ITEM toggle(int32_t id, const char* label) {
    MENU_ITEM it = item(id, label);
    it.toggle = true;
    return it;
}

// A separator is an item with every field at its default.
MENU_ITEM separator() {
    return MENU_ITEM{};
}

void enable(MENU_POPUP& popup, int32_t id, bool on) {
    // An id without an item is passed over, which lets callers walk a range of ids that may have
    // gaps.
    if (MENU_ITEM* it = popup.find(id)) it->enabled = on;
}

// Marks `id` among first ... last; a value out of range marks the last item.
void check_radio(MENU_POPUP& popup, int32_t first, int32_t last, int32_t index) {
    // Index counts from first. With ids 10 to 14, index 2 marks 12, while 4, 9 and -1 all mark 14.
    // Every other item of the range is unchecked, so one choice at most stays marked.
    int32_t marked = index >= 0 && index < last - first ? first + index : last;
    for (int32_t id = first; id <= last; ++id)
        if (MENU_ITEM* it = popup.find(id)) it->checked = id == marked;
}

void rebuild_recent_list(MENU_POPUP& popup) {
    // Takes out the old entries, the "None" line included, as it carries an id of the same range.
    // The new ones are appended, so the list has to be the last part of its popup.
    std::erase_if(popup.items, [](const MENU_ITEM& it) {
        return it.id >= command::recent_first && it.id <= command::recent_last;
    });
    bool any = false;
    for (int slot = 0; slot < CONFIG::recent_count; ++slot) {
        std::string path = recent_tape(slot);
        if (path.empty()) continue;
        MENU_ITEM it;
        // The id follows the slot and not the place in the menu: with slots 0 and 2 filled, the
        // second line still has recent_first + 2, and the command leads back to the right slot.
        it.id = command::recent_first + slot;
        it.label = path;
        popup.items.push_back(it);
        any = true;
    }
    // An empty list shows one greyed line, so the menu does not end in a bare separator.
    if (!any) {
        MENU_ITEM none = item(command::recent_first, "None");
        none.enabled = false;
        popup.items.push_back(none);
    }
}

} // namespace

std::vector<MENU_POPUP> build_menu_bar() {
    using namespace command;
    // Each popup is stored at its menu_position index, the same number update_menu() switches on,
    // so a new menu needs a larger count here as well as a position.
    std::vector<MENU_POPUP> bar(6);
    // The CPU speeds are a radio group whose ids run upward from cpu_x1, because the setting is
    // used as an offset from it. The part of a label after the tab names the shortcut key.
    bar[menu_position::control] = {"Control",
                                   {item(reset, "Reset"),
                                    item(cold_start, "Cold start"),
                                    item(undo, "Undo"),
                                    separator(),
                                    item(cpu_x1, "CPU x1", true),
                                    item(cpu_x1 + 1, "CPU x2", true),
                                    item(cpu_x1 + 2, "CPU x4", true),
                                    item(cpu_x1 + 3, "CPU x8", true),
                                    item(cpu_x16, "CPU x16", true),
                                    separator(),
                                    item(paste, "Paste"),
                                    item(stop_paste, "Stop"),
                                    separator(),
                                    item(exit_program, "Exit"),
                                    separator(),
                                    toggle(pause, "Pause"),
                                    separator(),
                                    item(state_save, "Save state\u2026"),
                                    item(state_load, "Load state\u2026"),
                                    item(quick_save_1, "Quick save 1\tPgUp"),
                                    item(quick_load_1, "Quick load 1\tPgDown"),
                                    item(quick_save_2, "Quick save 2\tShift+PgUp"),
                                    item(quick_load_2, "Quick load 2\tShift+PgDown"),
                                    separator(),
                                    toggle(keep_machine, "Keep machine on exit"),
                                    separator(),
                                    toggle(fast_paste, "Fast paste"),
                                    item(type_text_file, "Type text file\u2026"),
                                    toggle(letters_as_typed, "Letters as typed"),
                                    separator(),
                                    item(input_record, "Record input\u2026"),
                                    item(input_play, "Play input\u2026"),
                                    item(input_stop, "Stop input")}};

    MENU_POPUP tape{"Tape",
                    {item(tape_play, "Play"), item(tape_rec, "Rec"), item(tape_close, "Close"),
                     item(tape_rewind, "Rewind"), separator()}};
    // These numbered labels only hold the places: the first update of this popup replaces them
    // with the stored paths or with "None". Slot 0 reads "Recent 1".
    for (int slot = 0; slot < CONFIG::recent_count; ++slot)
        tape.items.push_back(
            item(recent_first + slot, ("Recent " + std::to_string(slot + 1)).c_str()));
    bar[menu_position::tape] = tape;

    bar[menu_position::screen] = {
        "Screen",
        {item(video_rec_30, "Rec 30fps"), item(video_rec_15, "Rec 15fps"),
         item(video_rec_10, "Rec 10fps"), item(video_stop, "Stop"), separator(),
         item(window_x1, "Window x1", true), item(window_x2, "Window x2", true),
         item(full_screen_640, "Fullscreen 640x480", true),
         item(full_screen_320, "Fullscreen 320x240", true), separator(),
         item(look_plain, "Plain look", true), item(look_lcd, "LCD look", true), separator(),
         item(save_screenshot, "Save screenshot..."),
         item(copy_screen_text, "Copy screen text\tCtrl+Shift+C"),
         item(save_transcript, "Save transcript...\tCtrl+Shift+S")}};

    MENU_POPUP sound{"Sound", {item(sound_rec, "Rec"), item(sound_stop, "Stop"), separator()}};
    // The order is part of the setting's meaning, since config.sound_rate is an index into this
    // list. A rate put in the middle would shift the choices already stored, and the loop's count
    // has to match the array.
    static const char* const rates[] = {"2000Hz",  "4000Hz",  "8000Hz", "11025Hz",
                                        "22050Hz", "44100Hz", "48000Hz"};
    for (int i = 0; i < 7; ++i)
        sound.items.push_back(item(rate_first + i, rates[i], true));
    sound.items.push_back(separator());
    // Indexed by config.sound_latency in the same way, so the order and the loop's count are bound
    // by the same rule.
    static const char* const latencies[] = {"100msec", "200msec", "300msec", "400msec"};
    for (int i = 0; i < 4; ++i)
        sound.items.push_back(item(latency_first + i, latencies[i], true));
    bar[menu_position::sound] = sound;
    bar[menu_position::tools] = {"Tools",
                                 {item(debugger, "Debugger"), item(load_binary, "Load binary...")}};
    bar[menu_position::help] = {"Help", {item(help_keyboard, "Keyboard"), item(about, "About")}};
    return bar;
}

// The popup must be the one build_menu_bar() put at this position, with its items in place: the
// control case uses some of them without testing that they were found. Settings kept as numbers
// come from config, and everything about the running machine comes from state.
void update_menu(MENU_POPUP& popup, int position, const MENU_STATE& state) {
    using namespace command;
    switch (position) {
    case menu_position::control:
        check_radio(popup, cpu_x1, cpu_x16, config.cpu_speed);
        enable(popup, cold_start, state.host);
        // Paste and Stop are never enabled together: a running paste has to end or be stopped
        // before the menu offers another.
        enable(popup, paste, state.host && !state.pasting);
        enable(popup, stop_paste, state.host && state.pasting);
        enable(popup, type_text_file, state.host);
        popup.find(fast_paste)->checked = state.fast_paste;
        popup.find(letters_as_typed)->checked = state.letters_as_typed;
        enable(popup, pause, state.host);
        if (MENU_ITEM* it = popup.find(pause)) it->checked = state.paused;
        // Walks all ids from state_save to quick_load_2, so any command given an id between them
        // would also be enabled only with a host.
        for (int32_t id = state_save; id <= quick_load_2; ++id)
            enable(popup, id, state.host);
        popup.find(keep_machine)->checked = state.keep_machine;
        if (MENU_ITEM* it = popup.find(undo)) {
            // An empty label means there is nothing to undo: the item falls back to plain "Undo"
            // and is greyed. Otherwise the label itself is shown.
            it->label = state.undo_label.empty() ? "Undo" : state.undo_label;
            it->enabled = state.host && !state.undo_label.empty();
        }
        // While inputs are being recorded neither a new recording nor a playback can be chosen,
        // but during playback both remain open. Stop serves either activity and does not ask for a
        // host.
        enable(popup, input_record, state.host && !state.recording_inputs);
        enable(popup, input_play, state.host && !state.recording_inputs);
        enable(popup, input_stop, state.recording_inputs || state.playing_inputs);
        break;
    case menu_position::tape:
        enable(popup, tape_rewind, state.tape);
        rebuild_recent_list(popup);
        break;
    case menu_position::screen:
        // The three rates start the same kind of capture, so all are greyed while one runs and
        // only Stop is left.
        for (int32_t id : {video_rec_30, video_rec_15, video_rec_10})
            enable(popup, id, state.host && !state.recording_video);
        enable(popup, video_stop, state.host && state.recording_video);
        // The window sizes and full-screen modes form one group, so a stored mode out of range
        // shows as the last, full_screen_320.
        check_radio(popup, window_x1, full_screen_320, config.screen_mode);
        // Once in full screen both of its modes are greyed, so going from one to the other leads
        // through a window size.
        enable(popup, full_screen_640, !state.full_screen);
        enable(popup, full_screen_320, !state.full_screen);
        // The look is turned into an index for the group: 0 marks the plain look, 1 the LCD look.
        check_radio(popup, look_plain, look_lcd, state.look == SCREEN_LOOK::lcd ? 1 : 0);
        enable(popup, save_screenshot, state.host);
        enable(popup, copy_screen_text, state.host);
        enable(popup, save_transcript, state.host);
        break;
    case menu_position::sound:
        enable(popup, sound_rec, !state.capturing_sound);
        enable(popup, sound_stop, state.capturing_sound);
        // A stored setting out of range shows as the last entry of its group. The loop below runs
        // from the first rate to the last latency in one go, so the latency ids must come after
        // the rate ids.
        check_radio(popup, rate_first, rate_last, config.sound_rate);
        check_radio(popup, latency_first, latency_last, config.sound_latency);
        // The capture's file keeps the rate it began with.
        for (int32_t id = rate_first; id <= latency_last; ++id)
            enable(popup, id, !state.capturing_sound);
        break;
    case menu_position::tools:
        enable(popup, debugger, state.host);
        enable(popup, load_binary, state.host);
        break;
    // The help popup comes here, as its items do not depend on any state.
    default: break;
    }
}
