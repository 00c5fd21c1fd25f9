#pragma once

#include "host/control.h"

class WEB_APP;

// The control protocol's target in the page: the page's own operations for typing, states and
// tapes; the files named are those of the page's in-memory file system.
class WEB_CONTROL : public CONTROL_TARGET {
  public:
    explicit WEB_CONTROL(WEB_APP& app) : app(app) {}

    HOST* host() override;
    bool type(const std::string& text, std::string& error) override;
    bool typing() const override;
    bool save_state(const std::string& path, std::string& error) override;
    bool load_state(const std::string& path, std::string& error,
                    std::vector<std::string>& notes) override;
    bool play_tape(const std::string& path, std::string& error) override;
    bool rec_tape(const std::string& path, std::string& error) override;
    bool close_tape(std::string& error) override;
    // The page's Screenshot button makes the PNG: this build has no writer of its own.
    bool screenshot(const std::string& path, int scale, std::string& error) override;
    // The page stays; "quit" only answers.
    void quit() override {}

  private:
    WEB_APP& app;
};
