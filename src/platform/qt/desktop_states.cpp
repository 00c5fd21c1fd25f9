/*
 * Saves and restores the machine's state: in files the user picks, in numbered quick slots, and in
 * the kept machine that carries over from one run to the next. Dialogs, slots and dropped state
 * files all end in save_state_to or load_state_from, which report problems in a message and
 * success in a short status note.
 */
#include "platform/qt/desktop_program.h"

#include "host/state_files.h"
#include "x07/machine.h"

#include <filesystem>
#include <system_error>

void DESKTOP_PROGRAM::resume_machine() {
    // The flag outlives this call: keep_machine_on_exit tests it again, and set_keep_machine
    // changes it.
    keep_machine = keep_machine_setting(folders.settings);
    if (!keep_machine) return;
    std::vector<std::string> messages;
    resume_kept_machine(
        *host->machine, folders.settings, [this](const std::string& q) { return desktop.ask(q); },
        messages);
    if (!messages.empty()) desktop.report_error(message_text(messages));
}

std::string DESKTOP_PROGRAM::keep_machine_on_exit() {
    std::string error;
    // The order matters: the save is tried only with the setting on and a host present. Setting
    // off, no host and a successful save all return empty text, which means nothing to report.
    if (!keep_machine || !host || save_kept_machine(*host->machine, folders.settings, error))
        return {};
    return "The machine could not be kept for the next start: " + error + ".";
}

void DESKTOP_PROGRAM::save_state_dialog() {
    mute_sound_output(); // no frames run while the dialog is open
    std::optional<std::string> path = desktop.choose_state_path(true);
    // A cancelled dialog gives no path; host is tested only after the dialog has returned.
    if (path && !path->empty() && host)
        save_state_to(*path, std::filesystem::path(*path).filename().string());
}

void DESKTOP_PROGRAM::load_state_dialog() {
    mute_sound_output();
    std::optional<std::string> path = desktop.choose_state_path(false);
    if (path && !path->empty() && host)
        load_state_from(*path, std::filesystem::path(*path).filename().string());
}

void DESKTOP_PROGRAM::quick_save(int slot) {
    save_state_to(quick_slot_path(folders.settings, slot), "quick slot " + std::to_string(slot));
}

void DESKTOP_PROGRAM::quick_load(int slot) {
    const std::string path = quick_slot_path(folders.settings, slot);
    std::error_code ec;
    // With ec a failing lookup does not throw; it counts as an empty slot.
    if (!std::filesystem::exists(path, ec)) {
        desktop.report_error("Quick slot " + std::to_string(slot) + " holds no state yet.");
        return;
    }
    load_state_from(path, "quick slot " + std::to_string(slot));
}

void DESKTOP_PROGRAM::load_state_file(const std::string& path) {
    if (host) load_state_from(path, std::filesystem::path(path).filename().string());
}

void DESKTOP_PROGRAM::open_dropped_file(const std::string& path) {
    if (is_state_file(path))
        load_state_file(path);
    else
        play_tape_file(*this, path);
}

void DESKTOP_PROGRAM::set_keep_machine(bool on) {
    std::string error;
    // Stored first, so that after a failed write the flag still has its old value.
    if (!store_keep_machine_setting(folders.settings, on, error)) {
        desktop.report_error("The setting could not be saved: " + error);
        return;
    }
    keep_machine = on;
}

bool DESKTOP_PROGRAM::save_state_to(const std::string& path, const std::string& what) {
    std::string error;
    if (!host->machine->save_state_file(path, &error)) {
        desktop.report_error(error);
        return false;
    }
    show_note("Saved in " + what);
    return true;
}

bool DESKTOP_PROGRAM::load_state_from(const std::string& path, const std::string& what) {
    std::vector<std::string> messages;
    const auto ask = [this](const std::string& question) {
        mute_sound_output();
        return desktop.ask(question);
    };
    const bool loaded =
        load_state_asking(*host->machine, path, ask, messages) == STATE_LOAD::loaded;
    if (loaded) {
        // Keys held now were pressed on the machine that was left.
        host->keyboard.release_all();
        show_note("Loaded " + what);
    }
    // Not tied to loaded: whatever messages were gathered are shown after success and failure
    // alike.
    if (!messages.empty()) desktop.report_error(message_text(messages));
    return loaded;
}

void DESKTOP_PROGRAM::show_note(const std::string& text) {
    constexpr uint32_t note_ms = 3000;
    note = text;
    // The note's time runs out 3000 ms from now: set at 10000, it ends at 13000. Both fields are
    // set before status() is called for the new status line.
    note_until = clock.milliseconds() + note_ms;
    window.set_status(status_text(status()));
}
