#pragma once

#include "host/menu/menu_bar.h"
#include "host/screen/screen_look.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a platform does for the SESSION beyond the host's services: it puts the session's
// questions and messages to the user, offers files for download, asks for file names where it
// can, and carries out the commands that belong to its window. The defaults do nothing, for a
// platform without that part (the page picks its files itself; the runner has no window).
class FRONT {
  public:
    virtual ~FRONT() = default;

    // A yes/no question; true for yes.
    virtual bool ask(const std::string& question) = 0;
    // A message to the user: a failure, or what became of something the user asked for.
    virtual void tell(const std::string& message) = 0;
    // Hands the user a file the session made (the page's downloads); the desktop writes its
    // files itself and has no use for it.
    virtual void offer_download(const std::string& /*name*/,
                                const std::vector<uint8_t>& /*bytes*/) {}

    // File names for the menu's commands; nothing when the user cancels or the platform picks
    // files otherwise.
    virtual std::optional<std::string> choose_state_path(bool /*for_saving*/) { return {}; }
    virtual std::optional<std::string> choose_tape_path(bool /*for_recording*/) { return {}; }
    // Tools > Load binary...: the file and the address (as typed) to load it at.
    struct BINARY_CHOICE {
        std::string path;
        std::string address;
    };
    virtual std::optional<BINARY_CHOICE> choose_binary() { return {}; }
    // A text file: one to type, or where to save the transcript.
    virtual std::optional<std::string> choose_text_path(bool /*for_saving*/) { return {}; }
    // Puts a text on the clipboard (UTF-8).
    virtual void copy_text(const std::string& /*text*/) {}
    // An input recording's file; nothing where the platform has no file names (the page: a
    // recording made is offered as a download).
    virtual std::optional<std::string> choose_recording_path(bool /*for_saving*/) { return {}; }

    // The window's part of the menu state (full screen, look).
    virtual void fill_menu_state(MENU_STATE& /*state*/) {}
    // The window's commands.
    virtual void set_screen_mode(int /*mode*/) {}
    virtual void set_look(SCREEN_LOOK /*look*/) {}
    virtual void save_screenshot() {}
    virtual void show_about() {}
    virtual void show_keyboard_help() {}
    virtual void open_debugger() {}
    // The close sequence of the program (the platform's, which asks the session to end).
    virtual void close() {}

    // A new machine runs (at start, or with other ROM images): the view gets its size, the
    // user hears of images that are missing.
    virtual void machine_started() {}
    // The machine was reset or loaded from a state: views of it refresh.
    virtual void machine_changed() {}
    // The machine is about to be replaced by a new one (other ROM images): views of it let go.
    virtual void machine_replacing() {}
    // A tape opened from this path (the next tape dialog starts in its folder).
    virtual void tape_opened(const std::string& /*path*/) {}
    // The status line has something new to show now (a note), not only at the next frame.
    virtual void status_changed() {}
};
