/*
 * Ties one machine's life to the main loop, time travel and the platform's front. Starting tears
 * down the old HOST, builds a new one and connects the loop and the time travel to it; stopping
 * undoes those links before the HOST is destroyed. Between the two, commands and keys act on the
 * HOST or the loop, and the front is told when its views of the machine are out of date.
 */
#include "app/session.h"

#include "app/reset_question.h"
#include "x07/machine.h"

#include <utility>

SESSION::SESSION(const PLATFORM& platform_, FRONT& front, STORAGE& storage, std::string captures_,
                 std::vector<std::string> image_folders_)
    : loop(platform_.clock, platform_.window), platform(platform_), front_(front),
      storage_(storage), captures(std::move(captures_)), image_folders(std::move(image_folders_)) {
    // Only the members are set here, as there is no HOST yet; start() applies the typing settings
    // once it has made one.
    keep_machine = storage_.setting_on(keep_machine_setting, true);
    fast_paste = storage_.setting_on(fast_paste_setting, true);
    letters_as_typed = storage_.setting_on(letters_as_typed_setting, false);
}

SESSION::~SESSION() {
    stop();
}

void SESSION::start() {
    const bool paused = loop.held(HOLD::pause);
    loop.hold(HOLD::pause, false);
    // The views must let go while the old machine still exists; stop() destroys it.
    if (host) front_.machine_replacing();
    stop();
    host = std::make_unique<HOST>(platform, captures, image_folders);
    loop.host = host.get();
    apply_typing_settings();
    time.attach(*host, rewind_seconds());
    loop.replace_frame = [this] { return time.rewind_frame(); };
    // A recording played holds at its end, showing the moment recorded until the user goes on.
    time.played_to_end = [this] { loop.hold(HOLD::pause, true); };
    // The page has no tape files: a tape recorded while a recording plays is a download there.
    time.tape_recorded = [this](const std::string& name, const std::vector<uint8_t>& bytes) {
        front_.offer_download(name, bytes);
    };
    // The pause found on entry is put back once the new machine is connected, so a paused session
    // stays paused through a cold start.
    loop.hold(HOLD::pause, paused);
    front_.machine_started();
}

void SESSION::stop() {
    // A recording of the input in progress is not lost with the machine.
    if (time.recording()) stop_inputs();
    // The time travel and the loop drop their links before host.reset(), or the loop would be left
    // with a pointer to a destroyed HOST. With no machine running this changes nothing, so start()
    // and the destructor can call it freely.
    time.detach();
    loop.replace_frame = nullptr;
    loop.host = nullptr;
    host.reset();
}

MENU_STATE SESSION::menu_state() {
    MENU_STATE state;
    state.host = host != nullptr;
    state.paused = loop.held(HOLD::pause);
    // Without a machine these fields keep the defaults of MENU_STATE.
    if (host) {
        state.pasting = host->pasting();
        state.recording_video = host->recording_video();
        state.capturing_sound = host->capturing_sound();
        state.tape = host->tape_in_use();
    }
    state.keep_machine = keep_machine;
    state.fast_paste = fast_paste;
    state.letters_as_typed = letters_as_typed;
    state.undo_label = time.can_undo() ? time.undo_label() : "";
    state.recording_inputs = time.recording();
    state.playing_inputs = time.playing();
    front_.fill_menu_state(state);
    return state;
}

void SESSION::mute_sound_output() {
    if (host) host->mute_sound_output();
}

void SESSION::reset() {
    if (!host) return;
    // An empty question means that nothing would be lost, so the reset goes ahead unasked.
    if (const std::string question = reset_question(*host);
        !question.empty() && !front_.ask(question))
        return;
    // The machine is kept before the reset, while there is still something for Undo to bring back.
    time.keep_for_undo("Reset");
    loop.reset_machine();
    front_.machine_changed();
}

void SESSION::play_tape(const std::string& path) {
    if (host->play_tape(path)) front_.tape_opened(path);
}

void SESSION::rec_tape(const std::string& path) {
    if (host->rec_tape(path)) front_.tape_opened(path);
}

void SESSION::start_screen_capture(int fps) {
    mute_sound_output(); // the options dialog holds the frames
    loop.start_recording(fps);
}

std::optional<std::string> SESSION::choose_tape_path(bool for_recording) {
    // No frames run while the dialog is open: the sound would repeat its buffer.
    mute_sound_output();
    return front_.choose_tape_path(for_recording);
}

void SESSION::save_screenshot() {
    mute_sound_output();
    front_.save_screenshot();
}

void SESSION::show_about() {
    mute_sound_output();
    front_.show_about();
}

bool SESSION::shortcut(const SHORTCUT& key, bool down, bool repeat) {
    switch (key.action) {
    case SHORTCUT::none: return false;
    case SHORTCUT::fast_forward:
    case SHORTCUT::rewind:
        // Auto-repeat changes nothing, but the answer must match the first press, so that the
        // machine gets either all of a key's events or none.
        if (repeat) return !key.machine_too;
        if (!down) {
            // Letting go of the key ends either, whatever Shift did meanwhile.
            loop.set_fast_forward(false);
            hold_rewind(false);
        } else if (key.action == SHORTCUT::rewind) {
            // Rewind takes precedence: a fast forward pressed while it is running is ignored.
            hold_rewind(true);
        } else if (!time.rewinding()) {
            loop.set_fast_forward(true);
        }
        return !key.machine_too;
    case SHORTCUT::command:
        // The command runs once for each press, yet its repeats and its release are also claimed,
        // so the machine sees no part of the key.
        if (down && !repeat) run_command(key.command_id, *this);
        return true;
    }
    return false;
}

void SESSION::keys_lost() {
    // The releases of held keys may never arrive once the keyboard is lost, so the machine's keys
    // and both held shortcuts are ended here.
    if (host) host->keyboard.release_all();
    loop.set_fast_forward(false);
    hold_rewind(false);
}
