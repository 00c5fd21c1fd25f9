/*
 * Saves and loads the whole machine as state bytes, in files, in quick slots and as the kept
 * machine that the next start resumes. File and slot saves meet in save_state_to, and their loads
 * in load_state, which adds the Undo step, the redraw and the messages. Resuming goes its own way,
 * without Undo, and moves a kept state that was not used out of the way. The kept machine is read
 * and written only after claim_kept_machine succeeds, so that two copies of the program do not
 * share it.
 */
#include "app/session.h"

#include "state/state_file.h"
#include "x07/machine.h"

namespace {

std::string file_name(const std::string& path) {
    // "saves/a.state" gives "a.state"; a path without a slash comes back whole.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string slot_name(int slot) {
    return "quick slot " + std::to_string(slot);
}

} // namespace

std::vector<uint8_t> SESSION::state_bytes() const {
    // Without a machine the result is empty, so code that writes it checks host first.
    return host ? host->machine->save_state() : std::vector<uint8_t>();
}

void SESSION::save_state_dialog() {
    mute_sound_output(); // no frames run while the dialog is open
    const std::optional<std::string> path = front_.choose_state_path(true);
    // No path and an empty path both count as a cancelled dialog, and neither brings a message.
    if (path && !path->empty() && host) save_state_file(*path);
}

void SESSION::load_state_dialog() {
    mute_sound_output();
    const std::optional<std::string> path = front_.choose_state_path(false);
    if (path && !path->empty() && host) load_state_file(*path);
}

bool SESSION::save_state_file(const std::string& path, std::string* error) {
    return save_state_to(path, false, file_name(path), error);
}

void SESSION::quick_save(int slot) {
    save_state_to(quick_slot_key(slot), true, slot_name(slot));
}

bool SESSION::save_state_to(const std::string& where, bool to_storage, const std::string& what,
                            std::string* error_out) {
    // With no machine this fails silently: nothing is told and error_out stays as it was.
    if (!host) return false;
    std::string error;
    // The meaning of where depends on to_storage: a storage key for a quick slot, a file path
    // otherwise. The text in what is only for messages.
    const bool saved = to_storage ? storage_.write(where, state_bytes(), error)
                                  : host->machine->save_state_file(where, &error);
    if (!saved) {
        // The caller gets the bare reason, while the user is told as well; a storage error is
        // given the slot's name first.
        if (error_out) *error_out = error;
        front_.tell(to_storage ? "The state could not be saved in " + what + ": " + error : error);
        return false;
    }
    show_note("Saved in " + what);
    return true;
}

STATE_RESULT SESSION::load_state_file(const std::string& path) {
    STATE_RESULT result;
    if (!host) {
        result.error = "no machine runs";
        return result;
    }
    std::vector<uint8_t> bytes;
    if (!read_state_file(path, &bytes, &result.error)) {
        front_.tell(result.error);
        return result;
    }
    return load_state(bytes, path, file_name(path));
}

STATE_RESULT SESSION::load_state_bytes(const std::vector<uint8_t>& bytes, const std::string& name) {
    return load_state(bytes, name, name);
}

void SESSION::quick_load(int slot) {
    if (!host) return;
    std::string error;
    // Missing bytes have two meanings, told apart by error: empty text means that the slot was
    // never filled, anything else that reading failed.
    const std::optional<std::vector<uint8_t>> bytes = storage_.read(quick_slot_key(slot), error);
    if (!bytes && error.empty()) {
        // Nothing went wrong: a note, not an error.
        show_note("Quick slot " + std::to_string(slot) + " holds no state yet");
        return;
    }
    if (!bytes) {
        front_.tell(error);
        return;
    }
    load_state(*bytes, storage_.name_of(quick_slot_key(slot)), slot_name(slot));
}

STATE_RESULT SESSION::load_state(const std::vector<uint8_t>& bytes, const std::string& name,
                                 const std::string& what) {
    const auto ask = [this](const std::string& question) {
        mute_sound_output(); // nothing runs while the question is open
        return front_.ask(question);
    };
    UNDO_KEEPER before;
    // The machine is captured before loading because a load replaces it. The step is handed to
    // time only on success, so a failed or declined load leaves the Undo list alone.
    before.keep(*host->machine, "Load state");
    const STATE_RESULT result = load_state_asking(*host->machine, bytes, name, ask);
    if (result) {
        time.keep_for_undo(std::move(before));
        // Keys held now were pressed on the machine that was left.
        host->keyboard.release_all();
        host->update_screen();
        front_.machine_changed();
        show_note("Loaded " + what);
        if (!result.notes.empty()) front_.tell(message_text(result.notes));
    } else if (!result.declined) {
        // A declined load is not reported, since the user has just made that choice.
        front_.tell(result.error);
    }
    return result;
}

void SESSION::set_keep_machine(bool on) {
    std::string error;
    // The setting is stored before the field changes, so when storing fails this run goes on with
    // the old value.
    if (!storage_.set_setting(keep_machine_setting, on ? "true" : "false", error)) {
        front_.tell("The setting could not be saved: " + error);
        return;
    }
    keep_machine = on;
}

void SESSION::resume_machine() {
    keep_machine = storage_.setting_on(keep_machine_setting, true);
    // The claim comes last because it can show a message, which would be out of place when keeping
    // is off or no machine runs.
    if (!keep_machine || !host || !claim_kept_machine()) return;
    std::string error;
    const std::optional<std::vector<uint8_t>> kept = storage_.read(kept_machine_key, error);
    if (!kept && error.empty()) return; // nothing kept
    STATE_RESULT result;
    // When the read failed there is nothing to load, and result carries the read's error into the
    // message below.
    result.error = error;
    if (kept) {
        const auto ask = [this](const std::string& question) { return front_.ask(question); };
        result = load_state_asking(*host->machine, *kept, storage_.name_of(kept_machine_key), ask);
    }
    if (result) {
        host->update_screen();
        if (!result.notes.empty()) front_.tell(message_text(result.notes));
        return;
    }
    std::string aside_error;
    // This has to happen before the machine is next kept: keep_in_background and keep_machine_now
    // write under the same key and would overwrite the state that was not resumed.
    const std::string aside = storage_.set_aside(kept_machine_key, aside_error);
    std::string text =
        result.declined
            ? "The machine kept from the last run was not resumed"
            : "The machine kept from the last run could not be resumed (" + result.error + ")";
    // An empty aside means that the state could not be set aside, and the reason takes its place
    // in the message.
    text += aside.empty() ? "; " + aside_error : "; it was " + aside;
    front_.tell(text + ". The machine starts afresh.");
}

std::string SESSION::keep_machine_now() {
    std::string error;
    // The order matters: the write is tried only when keeping is on, a machine runs and the claim
    // is held. An empty answer therefore means either that nothing was to be kept or that the
    // write succeeded.
    if (!keep_machine || !host || !claim_kept_machine() ||
        storage_.write(kept_machine_key, state_bytes(), error))
        return {};
    return "The machine could not be kept for the next start: " + error + ".";
}
