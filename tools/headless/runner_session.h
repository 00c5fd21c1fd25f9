#pragma once

#include "options.h"

#include "app/memory_storage.h"
#include "app/session.h"
#include "platform/headless/headless_front.h"
#include "platform/headless/headless_platform.h"

#include <cstdint>
#include <string>

// The runner around the one SESSION the desktop and the page use: the platform without a
// window (a clock that moves with the frames, or the real one for --realtime), a front that
// says yes to its questions and keeps what it is told, and storage in memory, so a run keeps
// nothing of its own and writes nothing but its outputs. There is no rewind, no kept machine.
class RUNNER_SESSION {
  public:
    // Starts the machine from the images in rom_dir at the --speed and --clock given; the
    // images' warnings go to standard error.
    RUNNER_SESSION(const OPTIONS& options, const std::string& rom_dir);
    RUNNER_SESSION(const RUNNER_SESSION&) = delete;
    RUNNER_SESSION& operator=(const RUNNER_SESSION&) = delete;

    // One frame, the sound device played at the emulated pace: rate / 60 samples a frame.
    void run_frame();
    HOST& host() { return *session.host; }
    // Starts from a state (--load-state); what the user should know of it goes to standard
    // error as warnings. False with the reason.
    bool load_state(const std::string& path, std::string& error);
    // The first failure the host reported (a tape, a capture), or nullptr.
    const std::string* failure() const;

  private:
    static PLATFORM make_platform(RUNNER_SESSION& self, bool realtime);

    MANUAL_CLOCK manual_clock;
    REAL_CLOCK real_clock;
    RECORDING_WINDOW window;
    MEMORY_SOUND sound;
    HEADLESS_DESKTOP desktop;
    PLATFORM platform;
    MEMORY_STORAGE storage;
    int32_t rate_rest = 0;

  public:
    HEADLESS_FRONT front;
    SESSION session;
};

// One warning line on standard error.
void warn(const std::string& text);
