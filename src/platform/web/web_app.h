#pragma once

#include "app/front.h"
#include "app/session.h"
#include "platform/web/frame_pacer.h"
#include "platform/web/web_storage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The page's adaptor over one SESSION: it turns the page's events (keys by their KeyboardEvent
// names, files by their names and bytes, toolbar commands) into the session's calls, and is the
// session's FRONT there. It knows no browser interface: the page's services come in as the
// PLATFORM and the hooks below (web_main.cpp wires them to the browser; tests to doubles), so
// that the same user actions can be driven natively.
class WEB_APP : public FRONT {
  public:
    // What the page does for it.
    struct PAGE {
        std::function<bool(const std::string& question)> ask;
        std::function<void(const std::string& message)> tell;
        std::function<void(const std::string& name, const std::vector<uint8_t>& bytes)> download;
        // Draws the last frame painted, if the picture changed.
        std::function<void()> present;
        std::function<void(SCREEN_LOOK look)> set_look;
    };

    // directory: where the page put BASIC.ROM and FONT.ROM (ends in '/'); the window is the
    // page's canvas. They must outlive the adaptor.
    WEB_APP(std::string directory, PLATFORM_CLOCK& clock, PLATFORM_WINDOW& window,
            PLATFORM_SOUND& sound, PAGE page);
    ~WEB_APP() override;

    // (Re)creates the machine from the images in the directory.
    void start();
    // Runs the frames due and draws the last one if the picture changed, and keeps the machine
    // every few seconds while it changes (in the tab that holds the kept machine); returns the
    // milliseconds until the next call is due.
    int run_frames();

    // A page key event with the modifiers held; false when the key means nothing to the
    // machine or the session (the page leaves it to the browser).
    bool key(const std::string& code, const std::string& key, bool down, bool repeat, bool shift,
             bool control_alt_or_meta);
    // The page lost the keyboard.
    void release_keys() { session.keys_lost(); }

    // A command of the menu's table (host/menu/menu_commands.h), as the desktop's menus run it.
    void command(int32_t id) { run_command(id, session); }
    bool keeping_machine() const { return session.keeping_machine(); }
    // 0 x1 ... 4 x16.
    void set_speed(int shift);
    void set_paused(bool on) { session.set_paused(on); }
    bool paused() { return session.menu_state().paused; }
    void set_fast_forward(bool on) { session.loop.set_fast_forward(on); }
    // Types the text (UTF-8) as the desktop's paste does.
    void paste(const std::string& text);
    // A BASIC program typed in and run ("Undo " + name gives back the machine as it was): what
    // runs is stopped and the program in memory replaced.
    void run_program(const std::string& name, const std::string& text);
    bool pasting() const { return session.host && session.host->pasting(); }
    // The HOST of the machine now running (nullptr before start), for the control protocol.
    HOST* machine_host() { return session.host.get(); }
    // Text out: the screen's four lines, and the transcript since the machine started (UTF-8).
    std::string screen_text() const;
    std::string transcript() const { return session.transcript_text(); }
    // The typing settings, as the desktop's Fast paste and Letters as typed.
    void set_typing(bool fast_paste, bool letters_as_typed) {
        session.set_fast_paste(fast_paste);
        session.set_letters_as_typed(letters_as_typed);
    }

    // A file given by the page, by the one rule (a ROM image, a state, else a tape): true when
    // it was a ROM image or a state, now used; false for a tape, which the page writes into
    // the file system and plays by its path.
    bool open_file(const std::string& name, const std::vector<uint8_t>& bytes) {
        return session.open_file_bytes(name, bytes);
    }
    // A state's bytes from the page's Load picker, whatever its name.
    STATE_RESULT load_state(const std::string& name, const std::vector<uint8_t>& bytes) {
        return session.load_state_bytes(bytes, name);
    }
    // Plays as Tape > Play does (listed among the recent tapes).
    bool play_tape(const std::string& path);
    bool rec_tape(const std::string& path);
    bool close_tape();
    // The tape the machine has open (empty: none), and whether it is a recording.
    std::string tape() const;
    bool tape_recording() const;
    // Bytes played or recorded since the tape was opened, and the length of the tape played
    // (0 without one).
    int64_t tape_place() const;
    int64_t tape_length() const;
    // The whole machine as a state file's bytes.
    std::vector<uint8_t> save_state() const { return session.state_bytes(); }
    // The kept machine, at start and as the page is left.
    void resume_machine() { session.resume_machine(); }
    std::string keep_machine() { return session.keep_machine_now(); }
    // Whole magnification of the canvas.
    void set_scale(int scale);
    // "plain" or "lcd"; false for another name.
    bool set_look_named(const std::string& name);
    // The desktop's status line: lock modes, tape, CPU speed, pause, the rewind or an input
    // recording, and the passing note.
    std::string status() { return status_text(session.status()); }

    // Time travel, as on the desktop (Undo, the rewind on Shift+End, input recordings, through
    // command()): Undo's menu text ("Undo" when there is nothing to undo), and a recording the
    // page was given.
    std::string undo_label() const {
        return session.time.can_undo() ? session.time.undo_label() : "Undo";
    }
    bool play_recording(const std::string& name, const std::vector<uint8_t>& bytes) {
        return session.play_recording_bytes(bytes, name);
    }
    // The input recording being made, as a file's bytes so far (empty when none is made), so
    // that the page can keep it when it is left.
    std::vector<uint8_t> input_recording_so_far() const;

    // FRONT.
    bool ask(const std::string& question) override { return page.ask(question); }
    void tell(const std::string& message) override { page.tell(message); }
    void offer_download(const std::string& name, const std::vector<uint8_t>& bytes) override {
        page.download(name, bytes);
    }
    void set_look(SCREEN_LOOK look) override;
    void machine_started() override;
    void machine_changed() override { page.present(); }

  private:
    // The host's failures shown in the page. The page reads the clipboard itself and hands its
    // text to the paste.
    class PAGE_DESKTOP : public PLATFORM_DESKTOP {
      public:
        explicit PAGE_DESKTOP(WEB_APP& app) : app(app) {}
        std::optional<std::string> clipboard_text() override { return std::nullopt; }
        std::optional<std::string> choose_tape_path(bool) override { return std::nullopt; }
        bool confirm_video_options() override { return false; }
        void report_error(const std::string& message) override { app.tell(message); }

      private:
        WEB_APP& app;
    };

    PAGE page;
    PLATFORM_WINDOW& window;
    PAGE_DESKTOP desktop{*this};

  public:
    WEB_STORAGE storage;
    SESSION session;

  private:
    FRAME_PACER pacer;
    int scale = 4;
};
