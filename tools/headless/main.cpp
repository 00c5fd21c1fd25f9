// x07-headless: runs the machine without a window, driven from the command line.

#include "options.h"

#include "common/config.h"
#include "host/headless/headless_platform.h"
#include "host/host.h"
#include "host/main_loop.h"
#include "host/output_file.h"
#include "host/screenshot.h"
#include "machine/machine.h"

#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool readable_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

// Output files of the run, removed again when the run fails.
struct OUTPUTS {
    std::vector<std::string> paths;
    void remove_all() {
        for (const std::string& p : paths)
            remove_output_file(p);
    }
};

// Checks the inputs before anything is created.
bool check_inputs(const OPTIONS& o, const std::string& rom_dir, std::string& error) {
    if (!is_directory(rom_dir)) {
        error = "no such directory " + rom_dir;
        return false;
    }
    if (!readable_file(rom_dir + "BASIC.ROM")) {
        error = "cannot read " + rom_dir + "BASIC.ROM";
        return false;
    }
    for (const char* name : {"FONT.ROM", "TV.ROM", "APP.ROM"}) {
        std::string path = rom_dir + name;
        if (access(path.c_str(), F_OK) == 0 && !readable_file(path)) {
            error = "cannot read " + path;
            return false;
        }
    }
    if (o.play_tape && !readable_file(*o.play_tape)) {
        error = "cannot read tape " + *o.play_tape;
        return false;
    }
    return true;
}

// The run itself; false with a message on the first failure. Captures and the tape are finished
// before it returns.
bool run(const OPTIONS& o, const std::string& rom_dir, OUTPUTS& outputs, std::string& error) {
    MANUAL_CLOCK manual_clock;
    REAL_CLOCK real_clock;
    RECORDING_WINDOW window;
    MEMORY_SOUND sound;
    HEADLESS_DESKTOP desktop;
    PLATFORM platform;
    platform.clock = o.realtime ? static_cast<PLATFORM_CLOCK*>(&real_clock) : &manual_clock;
    platform.window = &window;
    platform.sound = &sound;
    platform.desktop = &desktop;

    set_default_config();
    config.cpu_speed = o.cpu_speed;
    auto host = std::make_unique<HOST>(platform, rom_dir);
    if (o.clock_start) host->set_local_time_start(*o.clock_start);
    MAIN_LOOP loop(platform.clock, &window);
    loop.host = host.get();

    auto failed = [&]() {
        if (desktop.errors.empty()) return false;
        error = desktop.errors.front();
        return true;
    };

    if (o.play_tape) host->play_tape(*o.play_tape);
    if (o.rec_tape && host->rec_tape(*o.rec_tape)) outputs.paths.push_back(*o.rec_tape);
    if (o.wav) {
        host->sound_path = *o.wav;
        host->sound_temp_path = *o.wav + ".tmp";
        if (host->start_sound_capture()) {
            outputs.paths.push_back(host->sound_path);
            outputs.paths.push_back(host->sound_temp_path);
        }
    }
    if (o.avi) {
        host->video_path = *o.avi;
        if (host->start_video_capture(o.fps, false)) {
            outputs.paths.push_back(host->video_path);
            loop.capture.set_rate(o.fps);
            loop.capture.restart();
        }
    }
    if (o.type_text) {
        desktop.clipboard = *o.type_text;
        host->start_paste();
    }

    // The sound device plays at the emulated pace: rate / 60 samples per frame.
    int32_t rate = host->sample_rate();
    int32_t rate_rest = 0;
    loop.start();
    for (int done = 0; !failed() && (host->pasting() || done < o.frames);) {
        rate_rest += rate;
        sound.advance(rate_rest / 60);
        rate_rest %= 60;
        loop.run_frame();
        if (!host->pasting()) done++;
    }
    if (failed()) return false;

    host->machine->draw_screen();
    std::vector<uint16_t> picture(host->bitmap(), host->bitmap() + screen_pixels);
    if (o.rec_tape) host->close_tape();
    if (o.avi) host->stop_video_capture();
    if (o.wav) host->stop_sound_capture();
    host.reset();
    if (failed()) return false;

    if (o.screenshot) {
        if (!save_screenshot(picture.data(), o.scale, *o.screenshot, error)) return false;
        outputs.paths.push_back(*o.screenshot);
    }
    if (o.print_screen) {
        std::string text = screen_text(picture.data());
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0) {
            error = "cannot write the screen to standard output";
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    OPTIONS options;
    std::string error;
    if (!parse_options(argc, argv, options, error)) {
        std::fprintf(stderr, "x07-headless: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    std::string rom_dir = options.rom_dir.empty() ? executable_directory() : options.rom_dir;
    if (rom_dir.back() != '/') rom_dir += '/';

    OUTPUTS outputs;
    if (!check_inputs(options, rom_dir, error) || !run(options, rom_dir, outputs, error)) {
        outputs.remove_all();
        std::fprintf(stderr, "x07-headless: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
