#pragma once

#include "options.h"

#include "host/control.h"
#include "host/host.h"
#include "host/main_loop.h"
#include "platform/headless/headless_platform.h"

#include <memory>
#include <string>
#include <vector>

// The runner as the control protocol's target (x07-headless --control): a machine on the
// headless platform, the runner's typing, the machine's state files and tapes.
class RUNNER_TARGET : public CONTROL_TARGET {
  public:
    RUNNER_TARGET(const OPTIONS& o, const std::string& rom_dir);
    ~RUNNER_TARGET() override;

    // One frame of the machine, with the sound the platform takes in it.
    void run_frame();
    bool quitting() const { return quit_asked; }

    HOST* host() override { return machine_host.get(); }
    bool type(const std::string& text, std::string& error) override;
    bool typing() const override { return machine_host->pasting(); }
    bool save_state(const std::string& path, std::string& error) override;
    bool load_state(const std::string& path, std::string& error,
                    std::vector<std::string>& notes) override;
    bool play_tape(const std::string& path, std::string& error) override;
    bool rec_tape(const std::string& path, std::string& error) override;
    bool close_tape(std::string& error) override;
    bool screenshot(const std::string& path, int scale, std::string& error) override;
    const SYMBOLS* symbols() override { return &options.program.symbols; }
    void quit() override { quit_asked = true; }

  private:
    bool tape_done(bool done, std::string& error);

    const OPTIONS& options;
    MANUAL_CLOCK clock;
    RECORDING_WINDOW window;
    MEMORY_SOUND sound;
    HEADLESS_DESKTOP desktop;
    PLATFORM platform;
    std::unique_ptr<HOST> machine_host;
    MAIN_LOOP loop{&clock, &window};
    int32_t rate_rest = 0;
    bool quit_asked = false;
};
