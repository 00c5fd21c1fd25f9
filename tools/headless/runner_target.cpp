/*
 * Drives one HOST on the headless platform for the control protocol, without the SESSION that the
 * scripted run uses. The constructor joins platform, host and frame loop; each run_frame then
 * moves the sound device and the machine on together. The other methods pass requests to the host
 * or its machine and return failures as false with a text.
 */
#include "runner_target.h"

#include "common/config.h"
#include "host/capture/screenshot.h"
#include "host/input/typing.h"
#include "x07/machine.h"

// The options are kept by reference, and symbols() hands out a pointer into them, so they must
// outlive this object. The configuration is set before the HOST is made.
RUNNER_TARGET::RUNNER_TARGET(const OPTIONS& o, const std::string& rom_dir) : options(o) {
    platform.clock = &clock;
    platform.window = &window;
    platform.sound = &sound;
    platform.desktop = &desktop;
    clock.record = false;
    window.record = false;
    set_default_config();
    config.cpu_speed = o.cpu_speed;
    machine_host = std::make_unique<HOST>(platform, rom_dir);
    if (o.clock_start) machine_host->set_local_time_start(*o.clock_start);
    loop.host = machine_host.get();
    loop.start();
}

RUNNER_TARGET::~RUNNER_TARGET() {
    // Detaches the loop while the host still exists; the members are destroyed after this body.
    loop.host = nullptr;
}

void RUNNER_TARGET::run_frame() {
    // The remainder carries over so that no samples are lost: a rate of 11025 gives 183, 184, 184
    // and 184 samples, 735 in four frames.
    rate_rest += machine_host->sample_rate();
    sound.advance(rate_rest / 60);
    rate_rest %= 60;
    loop.run_frame();
}

bool RUNNER_TARGET::type(const std::string& text, std::string& error) {
    std::vector<KEY_STROKE> strokes;
    // Nothing is typed when a part of the text cannot be parsed.
    if (!parse_typing(text, strokes, error)) return false;
    machine_host->type_strokes(std::move(strokes));
    return true;
}

bool RUNNER_TARGET::save_state(const std::string& path, std::string& error) {
    return machine_host->machine->save_state_file(path, &error);
}

bool RUNNER_TARGET::load_state(const std::string& path, std::string& error,
                               std::vector<std::string>& notes) {
    const STATE_RESULT loaded = machine_host->machine->load_state_file(path);
    if (!loaded) {
        error = loaded.error;
        return false;
    }
    if (loaded.other_images)
        notes.push_back("The state was saved with other ROM or font images than these.");
    notes.insert(notes.end(), loaded.notes.begin(), loaded.notes.end());
    return true;
}

bool RUNNER_TARGET::play_tape(const std::string& path, std::string& error) {
    return tape_done(machine_host->play_tape(path), error);
}

bool RUNNER_TARGET::rec_tape(const std::string& path, std::string& error) {
    return tape_done(machine_host->rec_tape(path), error);
}

bool RUNNER_TARGET::close_tape(std::string& error) {
    return tape_done(machine_host->close_tape(), error);
}

bool RUNNER_TARGET::screenshot(const std::string& path, int scale, std::string& error) {
    // Draws first, so that the bitmap saved shows the machine's present screen.
    machine_host->machine->draw_screen();
    return save_screenshot(machine_host->bitmap(), scale, path, error);
}

// Fetches the host's last error on failure; on success the caller's error text is left as it was.
bool RUNNER_TARGET::tape_done(bool done, std::string& error) {
    if (!done) error = machine_host->last_error();
    return done;
}
