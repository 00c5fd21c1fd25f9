#pragma once

#include "host/control.h"

#include <functional>

class SESSION;

// The control protocol's target in a program run by a SESSION (the desktop, the page): typing,
// state files and tapes go through the session's own operations, as its menus' do.
class SESSION_CONTROL : public CONTROL_TARGET {
  public:
    explicit SESSION_CONTROL(SESSION& session) : session(session) {}

    HOST* host() override;
    bool type(const std::string& text, std::string& error) override;
    bool typing() const override;
    bool save_state(const std::string& path, std::string& error) override;
    bool load_state(const std::string& path, std::string& error,
                    std::vector<std::string>& notes) override;
    bool play_tape(const std::string& path, std::string& error) override;
    bool rec_tape(const std::string& path, std::string& error) override;
    bool close_tape(std::string& error) override;
    bool screenshot(const std::string& path, int scale, std::string& error) override;
    DEBUGGER* debugger() override { return find_debugger ? find_debugger() : nullptr; }
    const SYMBOLS* symbols() override;
    void quit() override;

    // The program's debugger while it has one open (the desktop's debugger window).
    std::function<DEBUGGER*()> find_debugger;
    // The labels of a program without a debugger open (the runner's --symbols; not owned).
    const SYMBOLS* labels = nullptr;
    // "quit": ends the program once the answer has gone out; empty: the session closes at once.
    std::function<void()> on_quit;
    // Writes the display as a PNG (the platforms that have a writer); empty: refused.
    std::function<bool(const std::string& path, int scale, std::string& error)> write_screenshot;

  private:
    SESSION& session;
};
