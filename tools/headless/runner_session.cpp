#include "runner_session.h"

#include "common/config.h"
#include "x07/machine.h"

#include <cstdio>

void warn(const std::string& text) {
    std::fprintf(stderr, "x07-headless: warning: %s\n", text.c_str());
}

PLATFORM RUNNER_SESSION::make_platform(RUNNER_SESSION& self, bool realtime) {
    PLATFORM p;
    p.clock = realtime ? static_cast<PLATFORM_CLOCK*>(&self.real_clock) : &self.manual_clock;
    p.window = &self.window;
    p.sound = &self.sound;
    p.desktop = &self.desktop;
    return p;
}

RUNNER_SESSION::RUNNER_SESSION(const OPTIONS& o, const std::string& rom_dir)
    : platform(make_platform(*this, o.realtime)),
      storage({{keep_machine_setting, "false"}, {TIME_TRAVEL::rewind_setting, "0"}}),
      session(platform, front, storage, rom_dir, {}) {
    // A long run keeps only counts, not every sleep and title.
    manual_clock.record = false;
    window.record = false;
    // A state saved with other images loads all the same, with a warning.
    front.otherwise = true;
    set_default_config();
    config.cpu_speed = o.cpu_speed;
    session.start();
    // A damaged image is loaded with its fill all the same; the user is told and the run goes on.
    for (const std::string& warning : host().machine->image_warnings())
        warn(warning);
    if (o.clock_start) host().set_local_time_start(*o.clock_start);
}

void RUNNER_SESSION::run_frame() {
    rate_rest += host().sample_rate();
    sound.advance(rate_rest / 60);
    rate_rest %= 60;
    session.loop.run_frame();
}

bool RUNNER_SESSION::load_state(const std::string& path, std::string& error) {
    const STATE_RESULT loaded = session.load_state_file(path);
    front.messages.clear(); // said here, as the runner says it
    if (!loaded) {
        error = loaded.error;
        return false;
    }
    if (loaded.other_images) warn(other_images_note);
    for (const std::string& note : loaded.notes)
        warn(note);
    return true;
}

const std::string* RUNNER_SESSION::failure() const {
    return desktop.errors.empty() ? nullptr : &desktop.errors.front();
}
