#pragma once

#include "app/state_load.h"
#include "app/time_travel.h"
#include "host/host.h"
#include "host/main_loop.h"
#include "platform/web/frame_pacer.h"
#include "platform/web/web_platform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The machine in the page: one HOST on the web platform, its main loop paced by the page's
// timer, and the page's commands. The ROM images and tapes are files of the in-memory file
// system that the page fills.
class WEB_APP {
  public:
    // directory: where the page put BASIC.ROM and FONT.ROM (ends in '/').
    explicit WEB_APP(std::string directory);
    ~WEB_APP();

    // (Re)creates the HOST and with it the machine from the images in the directory.
    void start();
    // Runs the frames due and draws the last one if the picture changed; returns the
    // milliseconds until the next call is due.
    int run_frames();

    // A page key event; false when the key means nothing to the machine.
    bool key(const std::string& code, const std::string& key, bool down, bool repeat);
    void release_keys();

    void reset();
    // 0 x1 ... 4 x16.
    void set_speed(int shift);
    void set_paused(bool on);
    // Held Tab: frames back to back, as fast as the page can run them.
    void set_fast_forward(bool on);
    // Types the text (UTF-8) as the desktop's paste does.
    void paste(const std::string& text);
    void stop_paste();
    bool pasting() const { return host && host->pasting(); }
    // The HOST of the machine now running (nullptr before start), for the control protocol.
    HOST* machine_host() { return host.get(); }
    // Text out: the screen's four lines, and the transcript since the machine started (UTF-8).
    std::string screen_text() const;
    std::string transcript() const;
    // The typing settings, as the desktop's Fast paste and Letters as typed.
    void set_typing(bool fast_paste, bool letters_as_typed);
    bool play_tape(const std::string& path);
    bool rec_tape(const std::string& path);
    bool close_tape();
    // The tape the machine has open (empty: none), and whether it is a recording.
    std::string tape() const;
    bool tape_recording() const;
    // Save states. The whole machine as a state file's bytes, kept until the next call.
    const std::vector<uint8_t>& save_state();
    const std::vector<uint8_t>& saved_state() const { return state; }
    // Loads the state file the page put at path, asking first when it was saved with other
    // images; what the user should know of it is shown in the page.
    STATE_LOAD load_state(const std::string& path);
    // Whole magnification of the canvas.
    void set_scale(int scale);
    // "plain" or "lcd"; false for another name.
    bool set_look(const std::string& name);
    // The desktop's status line: lock modes, tape, CPU speed, pause, the rewind or an input
    // recording, and a passing note.
    std::string status();

    // Time travel, as on the desktop: Undo of a reset or a state loaded, the rewind held on
    // Shift+End, input recordings (a recording made is kept as bytes for the page's download).
    bool undo();
    std::string undo_label() const { return time.can_undo() ? time.undo_label() : "Undo"; }
    void hold_rewind(bool on);
    void record_input();
    // Ends the recording or the playback; the recording's bytes, empty when none was made.
    const std::vector<uint8_t>& stop_input();
    const std::vector<uint8_t>& stop_input_bytes() const { return recording; }
    // Plays the recording the page put at path; false (told) when it is damaged or does not fit.
    bool play_input(const std::string& path);

  private:
    // Tells which ROM or font image is missing, empty or of the wrong size.
    void report_image_warnings();

    const std::string directory;
    WEB_CLOCK clock;
    WEB_WINDOW window;
    WEB_SOUND sound;
    WEB_DESKTOP desktop;
    MAIN_LOOP loop{&clock, &window};
    FRAME_PACER pacer{&loop, &clock};
    std::unique_ptr<HOST> host;
    std::vector<uint8_t> state;
    int scale = 4;
    bool fast_paste = true;
    bool letters_as_typed = false;
    TIME_TRAVEL time;
    std::vector<uint8_t> recording;
    std::string note; // shown on the status line until note_until
    uint32_t note_until = 0;
};
