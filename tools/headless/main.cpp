// x07-headless: runs the machine without a window, driven from the command line.

#include "options.h"

#include "common/config.h"
#include "host/capture/output_file.h"
#include "host/capture/screenshot.h"
#include "host/headless/headless_platform.h"
#include "host/host.h"
#include "host/main_loop.h"
#include "x07/machine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The files a run writes. Each is written under a unique temporary name in the directory of the
// file asked for, and renamed into place only when the whole run succeeds, so that a failed run
// leaves every file that existed before untouched.
class OUTPUTS {
  public:
    OUTPUTS() = default;
    OUTPUTS(const OUTPUTS&) = delete;
    OUTPUTS& operator=(const OUTPUTS&) = delete;
    ~OUTPUTS() { discard(); }

    // Creates the temporary file for path; false with a message when it cannot be created there.
    // A scratch file is never renamed into place (the capture code removes it when done).
    bool add(const std::string& path, bool scratch, const char* what, std::string& temp,
             std::string& error) {
        // Through a link the file it points to is replaced, not the link.
        std::string target = path;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (char* real = realpath(path.c_str(), nullptr)) {
                target = real;
                std::free(real);
            }
        }
        if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            // Devices, pipes and directories are never replaced by a file.
            error = std::string("cannot create ") + what + path +
                    (S_ISDIR(st.st_mode) ? ": Is a directory" : ": not a regular file");
            return false;
        }
        std::string pattern = target + ".XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd < 0) {
            error = std::string("cannot create ") + what + path + ": " + std::strerror(errno);
            return false;
        }
        // The file gets the permissions a newly created one would have.
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
        close(fd);
        files.push_back({path, target, pattern, scratch});
        temp = pattern;
        return true;
    }

    // Renames every temporary into place.
    bool commit(std::string& error) {
        for (FILE_PAIR& f : files) {
            if (f.scratch) continue;
            if (std::rename(f.temp.c_str(), f.target.c_str()) != 0) {
                error = "cannot create " + f.path + ": " + std::strerror(errno);
                return false;
            }
            f.temp.clear();
        }
        return true;
    }

    // Removes the temporaries that are left.
    void discard() {
        for (const FILE_PAIR& f : files)
            if (!f.temp.empty()) remove_output_file(f.temp);
        files.clear();
    }

    // A message with each temporary name replaced by the name of the file asked for.
    std::string with_user_names(std::string text) const {
        for (const FILE_PAIR& f : files) {
            if (f.temp.empty()) continue;
            for (std::size_t at; (at = text.find(f.temp)) != std::string::npos;)
                text.replace(at, f.temp.size(), f.path);
        }
        return text;
    }

  private:
    struct FILE_PAIR {
        std::string path;   // as given
        std::string target; // the file replaced
        std::string temp;
        bool scratch;
    };
    std::vector<FILE_PAIR> files;
};

// Temporary names of the run's outputs.
struct TEMPS {
    std::string tape, wav, wav_raw, avi, screenshot;
};

bool create_outputs(const OPTIONS& o, OUTPUTS& outputs, TEMPS& t, std::string& error) {
    return (!o.rec_tape || outputs.add(*o.rec_tape, false, "tape ", t.tape, error)) &&
           (!o.wav || (outputs.add(*o.wav, false, "", t.wav, error) &&
                       outputs.add(*o.wav, true, "", t.wav_raw, error))) &&
           (!o.avi || outputs.add(*o.avi, false, "", t.avi, error)) &&
           (!o.screenshot || outputs.add(*o.screenshot, false, "", t.screenshot, error));
}

// Checks the inputs before anything is created.
bool check_inputs(const OPTIONS& o, const std::string& rom_dir, std::string& error) {
    if (!is_directory(rom_dir)) {
        error = "no such directory " + rom_dir;
        return false;
    }
    // A damaged BASIC.ROM or FONT.ROM is only warned about, once the machine has loaded it.
    for (const char* name : {"TV.ROM", "APP.ROM"}) {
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
bool run(const OPTIONS& o, const std::string& rom_dir, const TEMPS& temps, std::string& error) {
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
    // A long run keeps only counts, not every sleep and title.
    manual_clock.record = false;
    window.record = false;

    set_default_config();
    config.cpu_speed = o.cpu_speed;
    auto host = std::make_unique<HOST>(platform, rom_dir);
    // A damaged image is loaded with its fill all the same; the user is told and the run goes on.
    for (const std::string& warning : host->machine->image_warnings())
        std::fprintf(stderr, "x07-headless: warning: %s\n", warning.c_str());
    if (o.clock_start) host->set_local_time_start(*o.clock_start);
    MAIN_LOOP loop(platform.clock, &window);
    loop.host = host.get();

    auto failed = [&]() {
        if (desktop.errors.empty()) return false;
        error = desktop.errors.front();
        return true;
    };

    if (o.play_tape) host->play_tape(*o.play_tape);
    if (o.rec_tape) host->rec_tape(temps.tape);
    if (o.wav) {
        host->sound_path = temps.wav;
        host->sound_temp_path = temps.wav_raw;
        host->start_sound_capture();
    }
    if (o.avi) {
        host->video_path = temps.avi;
        if (host->start_video_capture(o.fps, false)) {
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
    if (o.wav) {
        // Only whole played blocks are captured while running; the rest of the run follows.
        host->capture_sound_tail();
        host->stop_sound_capture();
    }
    host.reset();
    if (failed()) return false;

    if (o.screenshot && !save_screenshot(picture.data(), o.scale, temps.screenshot, error))
        return false;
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
    TEMPS temps;
    if (!check_inputs(options, rom_dir, error) || !create_outputs(options, outputs, temps, error) ||
        !run(options, rom_dir, temps, error) || !outputs.commit(error)) {
        error = outputs.with_user_names(error);
        outputs.discard();
        std::fprintf(stderr, "x07-headless: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
