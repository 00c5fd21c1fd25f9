/*
 * Turns a command identifier into calls on a COMMAND_TARGET. run_command goes down one chain of
 * comparisons, and where neighbouring identifiers form a group it subtracts the first one to get
 * an index. Settings commands write that index into the global config record and then have a
 * running machine re-read it. Tape commands update the recent list before the tape is handed to
 * the target, so the list changes even when there is no machine to play it.
 */
#include "host/menu/menu_dispatch.h"

#include "common/config.h"
#include "common/path_check.h"
#include "host/menu/menu_commands.h"
#include "host/menu/menu_recent.h"

namespace {

// Does nothing without a machine, so callers can update the recent list first and need no test of
// their own.
void play(COMMAND_TARGET& target, const std::string& path) {
    if (target.has_host()) target.play_tape(path);
}

void open_tape_dialog(COMMAND_TARGET& target, bool for_play) {
    // The dialog is asked in terms of recording, hence the negation. A cancelled dialog gives no
    // value and an empty path is treated the same way, so neither reaches the recent list.
    std::optional<std::string> path = target.choose_tape_path(!for_play);
    if (!path || path->empty()) return;
    // A path that can never be a tape (a folder, a pipe, a device) is refused, not listed; a
    // file that only fails to open is listed all the same.
    if (tape_path_problem(*path, true).empty()) remember_tape(*path);
    if (for_play)
        play(target, *path);
    else if (target.has_host())
        target.rec_tape(*path);
}

// Stores a new setting and lets the running machine re-read its settings.
void set_setting(COMMAND_TARGET& target, int32_t& field, int32_t value) {
    // The record is written whether or not a machine runs; only the re-read depends on one.
    field = value;
    if (target.has_host()) target.apply_config();
}

} // namespace

void play_tape_file(COMMAND_TARGET& target, const std::string& path) {
    if (tape_path_problem(path, false).empty()) remember_tape(path);
    play(target, path);
}

void run_command(int32_t id, COMMAND_TARGET& target) {
    using namespace command;
    // Read once for the whole chain. Branches that don't test it either work on settings, window
    // and dialogs or leave the question to the target, as reset does.
    const bool host = target.has_host();
    if (id == toggle_full_screen) {
        if (host) target.mute_sound_output();
        // Mode 2 is what full_screen_640 gives below: 40086 - 40084. From full screen the toggle
        // passes -1 instead, which brings back the earlier window.
        target.set_screen_mode(target.menu_state().full_screen ? window_as_before : 2);
    } else if (id == reset) {
        target.reset();
    } else if (id == cold_start) {
        if (host) target.cold_start();
    } else if (id >= cpu_x1 && id <= cpu_x16) {
        // The setting holds the position in the menu, not the factor: CPU x16 is 40007 - 40003 =
        // 4.
        set_setting(target, config.cpu_speed, id - cpu_x1);
    } else if (id == exit_program) {
        target.close();
    } else if (id == tape_play || id == tape_rec) {
        open_tape_dialog(target, id == tape_play);
    } else if (id == tape_close) {
        if (host) target.close_tape();
    } else if (id == tape_rewind) {
        if (host) target.rewind_tape();
    } else if (id >= recent_first && id <= recent_last) {
        const int slot = id - recent_first;
        // An empty slot has to stop here, because pick_recent_tape would move its empty path to
        // the top and push the real entries down.
        if (recent_tape(slot).empty()) return;
        play(target, pick_recent_tape(slot));
    } else if (id == video_rec_30 || id == video_rec_15 || id == video_rec_10) {
        // In the order of the identifiers: 40081 - 40080 = 1 picks 15 frames per second.
        static const int rates[] = {30, 15, 10};
        if (host) target.start_screen_capture(rates[id - video_rec_30]);
    } else if (id == video_stop) {
        if (host) target.stop_screen_capture();
    } else if (id == window_x1 || id == window_x2) {
        target.set_screen_mode(id - window_x1);
    } else if (id == full_screen_640 || id == full_screen_320) {
        // Modes 2 and 3 are only entered from a window; while full screen is on, both commands are
        // ignored.
        if (!target.menu_state().full_screen) target.set_screen_mode(id - window_x1);
    } else if (id == sound_rec) {
        if (host) target.start_sound_capture();
    } else if (id == sound_stop) {
        if (host) target.stop_sound_capture();
    } else if (id >= rate_first && id <= rate_last) {
        // Stored as an index from 0 to 6 into the list of rates, not as a frequency in Hz.
        set_setting(target, config.sound_rate, id - rate_first);
    } else if (id >= latency_first && id <= latency_last) {
        set_setting(target, config.sound_latency, id - latency_first);
    } else if (id == state_save || id == state_load) {
        if (!host) return;
        if (id == state_save)
            target.save_state_dialog();
        else
            target.load_state_dialog();
    } else if (id >= quick_save_1 && id <= quick_load_2) {
        if (!host) return;
        // Save and load alternate, two identifiers to a slot. 40244 is at distance 2, so 2 / 2 + 1
        // gives slot 2 and the even distance means save; 40245 is at distance 3, again slot 2, and
        // odd means load.
        const int slot = (id - quick_save_1) / 2 + 1;
        if ((id - quick_save_1) % 2 == 0)
            target.quick_save(slot);
        else
            target.quick_load(slot);
    } else if (id == undo) {
        if (host) target.undo();
    } else if (id == input_record || id == input_play) {
        if (!host) return;
        if (id == input_record)
            target.record_inputs();
        else
            target.play_inputs();
    } else if (id == input_stop) {
        target.stop_inputs();
    } else if (id == keep_machine) {
        // No flag is kept here: the on/off commands send the opposite of what the target reports
        // at this moment.
        target.set_keep_machine(!target.menu_state().keep_machine);
    } else if (id == paste) {
        if (host) target.start_paste();
    } else if (id == stop_paste) {
        if (host) target.stop_paste();
    } else if (id == pause) {
        if (host) target.set_paused(!target.menu_state().paused);
    } else if (id == look_plain || id == look_lcd) {
        target.set_look(id == look_lcd ? SCREEN_LOOK::lcd : SCREEN_LOOK::plain);
    } else if (id == save_screenshot) {
        if (host) target.save_screenshot();
    } else if (id == about) {
        target.show_about();
    } else if (id == debugger) {
        if (host) target.open_debugger();
    } else if (id == load_binary) {
        if (host) target.load_binary();
    } else if (id == help_keyboard) {
        target.show_keyboard_help();
    } else if (id == fast_paste) {
        target.set_fast_paste(!target.menu_state().fast_paste);
    } else if (id == letters_as_typed) {
        target.set_letters_as_typed(!target.menu_state().letters_as_typed);
    } else if (id == type_text_file || id == copy_screen_text || id == save_transcript) {
        if (!host) return;
        if (id == type_text_file)
            target.type_text_dialog();
        else if (id == copy_screen_text)
            target.copy_screen_text();
        else
            target.save_transcript_dialog();
    }
}
