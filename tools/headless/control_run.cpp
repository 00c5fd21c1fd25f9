#include "control_run.h"

#include "common/config.h"
#include "host/capture/screenshot.h"
#include "host/control.h"
#include "host/host.h"
#include "host/input/typing.h"
#include "host/main_loop.h"
#include "platform/headless/headless_platform.h"
#include "x07/machine.h"

#include <memory>

namespace {

// The runner as the protocol's target: the runner's typing, the machine's state files and
// tapes.
class RUNNER_TARGET : public CONTROL_TARGET {
  public:
    RUNNER_TARGET(const OPTIONS& o, const std::string& rom_dir) : options(o) {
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
    ~RUNNER_TARGET() override { loop.host = nullptr; }

    void run_frame() {
        rate_rest += machine_host->sample_rate();
        sound.advance(rate_rest / 60);
        rate_rest %= 60;
        loop.run_frame();
    }
    bool quitting() const { return quit_asked; }

    HOST* host() override { return machine_host.get(); }
    bool type(const std::string& text, std::string& error) override {
        std::vector<KEY_STROKE> strokes;
        if (!parse_typing(text, strokes, error)) return false;
        machine_host->type_strokes(std::move(strokes));
        return true;
    }
    bool typing() const override { return machine_host->pasting(); }
    bool save_state(const std::string& path, std::string& error) override {
        return machine_host->machine->save_state_file(path, &error);
    }
    bool load_state(const std::string& path, std::string& error,
                    std::vector<std::string>& notes) override {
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
    bool play_tape(const std::string& path, std::string& error) override {
        return tape_done(machine_host->play_tape(path), error);
    }
    bool rec_tape(const std::string& path, std::string& error) override {
        return tape_done(machine_host->rec_tape(path), error);
    }
    bool close_tape(std::string& error) override {
        return tape_done(machine_host->close_tape(), error);
    }
    bool screenshot(const std::string& path, int scale, std::string& error) override {
        machine_host->machine->draw_screen();
        return save_screenshot(machine_host->bitmap(), scale, path, error);
    }
    const SYMBOLS* symbols() override { return &options.program.symbols; }
    void quit() override { quit_asked = true; }

  private:
    bool tape_done(bool done, std::string& error) {
        if (!done) error = machine_host->last_error();
        return done;
    }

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

// One line of the input without its line end; false at the end of the input.
bool read_line(std::FILE* in, std::string& line) {
    line.clear();
    int c;
    while ((c = std::fgetc(in)) != EOF && c != '\n')
        if (line.size() <= CONTROL::longest_line) line += char(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return c != EOF || !line.empty();
}

} // namespace

bool check_control_options(const OPTIONS& o, std::string& error) {
    const PROGRAM_OPTIONS& p = o.program;
    const char* refused = !o.steps.empty()           ? "--type, --type-file and --until-text"
                          : !o.outputs.empty()       ? "the outputs"
                          : o.play_tape              ? "--play-tape"
                          : o.play_recording         ? "--play-recording"
                          : !p.breaks.empty()        ? "--break"
                          : !p.loads.empty() || p.pc ? "--load and --pc"
                          : !p.success_at.empty() || !p.failure_at.empty()
                              ? "--success-at and --failure-at"
                          : p.debug_port ? "--debug-port"
                          : o.realtime   ? "--realtime"
                                         : nullptr;
    if (!refused) return true;
    error = std::string("--control takes its commands from standard input: ") + refused +
            " cannot be used with it (the commands type, until-text, tape, load, until-pc, "
            "screenshot and save-state do their work)";
    return false;
}

int run_control(const OPTIONS& o, const std::string& rom_dir, std::FILE* in, std::FILE* out) {
    RUNNER_TARGET target(o, rom_dir);
    for (const std::string& warning : target.host()->machine->image_warnings())
        std::fprintf(stderr, "x07-headless: warning: %s\n", warning.c_str());
    if (o.load_state) {
        std::string error;
        std::vector<std::string> notes;
        if (!target.load_state(*o.load_state, error, notes)) {
            std::fprintf(stderr, "x07-headless: %s\n", error.c_str());
            return exit_failed;
        }
        for (const std::string& note : notes)
            std::fprintf(stderr, "x07-headless: warning: %s\n", note.c_str());
    }
    CONTROL control(target);
    std::string line;
    while (!target.quitting() && read_line(in, line)) {
        control.submit(line);
        for (;;) {
            for (const std::string& answer : control.poll())
                std::fprintf(out, "%s\n", answer.c_str());
            if (!control.waiting()) break;
            target.run_frame();
        }
        std::fflush(out);
    }
    return exit_done;
}
