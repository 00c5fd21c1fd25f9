#include "control_run.h"

#include "runner_target.h"

#include "host/control.h"
#include "x07/machine.h"

namespace {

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
