#pragma once

#include "app/front.h"
#include "app/shortcuts.h"
#include "app/state_load.h"
#include "app/storage.h"
#include "app/time_travel.h"
#include "host/host.h"
#include "host/main_loop.h"
#include "host/menu/menu_dispatch.h"
#include "host/status_line.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The application: every user command, shortcut, dropped file and save-state rule, once for the
// desktop, the page and the runner. It owns the HOST (and with it the machine) and the main loop
// that runs it; the menu's command table (run_command) acts on it. A platform turns its events
// into these calls and provides the services: the PLATFORM of the host, the FRONT (questions,
// messages, downloads, the window's commands) and the STORAGE (what the user keeps).
//
// Its parts live in files by concern: session.cpp (the machine, frames, the commands),
// session_states.cpp (save states, quick slots, the kept machine), session_files.cpp (dropped
// and opened files), session_status.cpp (the status line).
// The x07.ini key of Keep machine (on unless it says otherwise).
constexpr const char* keep_machine_setting = "keep_machine";
// The x07.ini keys of Fast paste (on unless it says otherwise) and Letters as typed (off).
constexpr const char* fast_paste_setting = "fast_paste";
constexpr const char* letters_as_typed_setting = "letters_as_typed";

class SESSION : public COMMAND_TARGET {
  public:
    // The platform, front and storage must outlive the session. captures: the folder of the
    // capture files; image_folders: where each ROM image is looked for, in order.
    SESSION(const PLATFORM& platform, FRONT& front, STORAGE& storage, std::string captures,
            std::vector<std::string> image_folders);
    SESSION(const SESSION&) = delete;
    SESSION& operator=(const SESSION&) = delete;
    ~SESSION() override;

    // (Re)creates the machine from the ROM images as they are now; a pause holds on.
    void start();
    // Lets go of the machine: running captures are finished, the tape is let go of.
    void stop();

    FRONT& front() { return front_; }
    STORAGE& storage() { return storage_; }

    // COMMAND_TARGET: the commands of the menu bar, for every platform.
    bool has_host() override { return host != nullptr; }
    MENU_STATE menu_state() override;
    void mute_sound_output() override;
    void reset() override;
    // Asks first; Undo takes it back (session_cold_start.cpp).
    void cold_start() override;
    void apply_config() override { host->apply_config(); }
    void play_tape(const std::string& path) override;
    void rec_tape(const std::string& path) override;
    void close_tape() override { host->close_tape(); }
    void rewind_tape() override { host->rewind_tape(); }
    void start_screen_capture(int fps) override;
    void stop_screen_capture() override { loop.stop_recording(); }
    void start_sound_capture() override { host->start_sound_capture(); }
    void stop_sound_capture() override { host->stop_sound_capture(); }
    void set_screen_mode(int mode) override { front_.set_screen_mode(mode); }
    void start_paste() override { host->start_paste(); }
    void stop_paste() override { host->stop_paste(); }
    void close() override { front_.close(); }
    std::optional<std::string> choose_tape_path(bool for_recording) override;
    void open_debugger() override { front_.open_debugger(); }
    void set_paused(bool on) override { loop.hold(HOLD::pause, on); }
    void set_look(SCREEN_LOOK look) override { front_.set_look(look); }
    void save_screenshot() override;
    void show_about() override;
    void show_keyboard_help() override { front_.show_keyboard_help(); }
    // Tools > Load binary... (session_binary.cpp): told when refused, noted when done.
    void load_binary() override;

    // Save states (session_states.cpp). Each says what it did on the status line, or tells
    // what went wrong; the loads ask first about a state saved with other images.
    void save_state_dialog() override;
    void load_state_dialog() override;
    void quick_save(int slot) override;
    void quick_load(int slot) override;
    void set_keep_machine(bool on) override;

    // Time travel (session_time.cpp): Undo, input recordings, the rewind held on a key.
    void undo() override;
    void record_inputs() override;
    void play_inputs() override;
    void stop_inputs() override;
    // The page's Open firmware (session_images.cpp): the user's own images go and the machine
    // starts afresh with the built-in ones. Undo gives the machine back with its images, as it
    // does after new images.
    bool use_open_firmware();
    // A recording's bytes (the page's files), named by its file name.
    bool play_recording_bytes(const std::vector<uint8_t>& bytes, const std::string& name);
    void hold_rewind(bool on);
    TIME_TRAVEL time;
    // Saves the machine into a state file; what went wrong is told, and also put in *error.
    bool save_state_file(const std::string& path, std::string* error = nullptr);
    // Loads a state (asking first about other images); what went wrong is told and is also in
    // the result's error, what the user should know of a loaded one in its notes.
    STATE_RESULT load_state_file(const std::string& path);
    // A state's bytes (the page's files), named by its file name.
    STATE_RESULT load_state_bytes(const std::vector<uint8_t>& bytes, const std::string& name);
    // The whole machine as a state's bytes.
    std::vector<uint8_t> state_bytes() const;
    // The machine kept by the last run goes on (at start, when Keep machine is on). One that
    // does not load, or that the user declines, is set aside and the machine starts afresh.
    void resume_machine();
    // Keeps the machine for the next run when Keep machine is on; what went wrong, or empty.
    std::string keep_machine_now();
    bool keeping_machine() const { return keep_machine; }

    // Dropped and opened files (session_files.cpp), by the one rule of open_file.h: a ROM image
    // is kept as the user's own and the machine starts afresh with it (asking first when it
    // replaces one kept before), a state is loaded, any other file is played as a tape.
    void open_file(const std::string& path);
    // A file's bytes under its name (the page's files): a ROM image or a state; false for a
    // tape, which the platform writes where the machine can read it and plays by its path
    // (play_tape_file).
    bool open_file_bytes(const std::string& name, const std::vector<uint8_t>& bytes);
    // Keeps the images as the user's own and starts the machine afresh with them; false when
    // one could not be kept (told) or the user declined.
    bool install_images(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& images);
    // A file that is no tape, state or image by its name: used as the image its size fits when
    // the user says so, refused with its name otherwise.
    void open_unknown_file(const std::string& name, const std::vector<uint8_t>& bytes);

    // A key that is a shortcut of the session (shortcuts.h), pressed or released: carried out
    // here. True when the key is the session's alone; false when it goes on to the machine.
    bool shortcut(const SHORTCUT& key, bool down, bool repeat);
    // The platform's window lost the keyboard: every key held is let go of.
    void keys_lost();

    // The kept machine while the program runs (session_keeping.cpp): written every few seconds
    // while it changes (call after the frames; it watches the clock itself), only by the copy
    // of the program that holds it. claim_kept_machine says so when another copy holds it.
    static constexpr uint32_t keep_interval_ms = 5000;
    void keep_in_background();
    bool claim_kept_machine();

    // A speed for this run only (session_speed.cpp): the command line's --speed. Before the
    // settings are saved, forget_speed_for_this_run puts the setting from before back, unless
    // the user chose another speed meanwhile.
    void set_speed_for_this_run(int speed);
    void forget_speed_for_this_run();
    // Text in and out (session_text.cpp): a text file typed as a paste (at most
    // longest_typed_text bytes), the screen's text to the clipboard, the transcript saved, and
    // the typing settings of x07.ini (Fast paste, Letters as typed).
    void type_text_file(const std::string& path);
    // Keys as a script says them ({F1}, {WAIT 30}, the escapes of typing.h), typed at the
    // typing's pace: the runner's --type and the control protocol's type. False with the reason
    // for a script that does not parse.
    bool type_script(const std::string& script, std::string& error);
    void type_strokes(std::vector<KEY_STROKE> strokes);
    void type_text_bytes(const std::string& name, const std::vector<uint8_t>& bytes);
    void type_text_dialog() override;
    void copy_screen_text() override;
    void save_transcript_dialog() override;
    bool save_transcript(const std::string& path);
    // What the transcript holds now: the lines scrolled off, then the screen.
    std::string transcript_text() const;
    void set_fast_paste(bool on) override;
    void set_letters_as_typed(bool on) override;

    // The status line (session_status.cpp), and a note on it for a few seconds.
    STATUS status();
    void show_note(const std::string& text);

    MAIN_LOOP loop;
    std::unique_ptr<HOST> host;

  private:
    bool save_state_to(const std::string& key_or_path, bool to_storage, const std::string& what,
                       std::string* error_out = nullptr);
    // Puts the typing settings into effect on the HOST.
    void apply_typing_settings();
    bool change_setting(const char* key, bool on);
    STATE_RESULT load_state(const std::vector<uint8_t>& bytes, const std::string& name,
                            const std::string& what);
    bool play_recording(RECORDING recording, const std::string& name);
    // session_images.cpp: the user's own images changed (bytes kept, or nothing: the own one
    // goes) and the machine started afresh with them, Undo keeping the machine and the images
    // before; the Undo of such a change.
    bool change_images(const OWN_IMAGES& images, const std::string& what);
    void undo_images();
    bool write_images(const OWN_IMAGES& images, const OWN_IMAGES& previous);
    std::optional<OWN_IMAGES> own_images_of(const OWN_IMAGES& names, std::string& error);
    // The x07.ini setting of the seconds the rewind keeps.
    int rewind_seconds();
    std::string recording_path; // of the input recording being made; empty: a download

    PLATFORM platform;
    FRONT& front_;
    STORAGE& storage_;
    const std::string captures;
    const std::vector<std::string> image_folders;
    bool keep_machine = true;
    bool holds_kept_machine = false;
    bool claim_refused = false;
    bool keep_timer_running = false;
    bool keep_failed = false;
    uint32_t next_keep = 0;
    std::vector<uint8_t> last_kept;
    std::optional<int> run_speed;
    int speed_before_run = 0;
    bool fast_paste = true;
    bool letters_as_typed = false;
    std::string note; // the status line's passing note, until note_until
    uint32_t note_until = 0;
};
