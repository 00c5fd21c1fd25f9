/*
 * Drives a machine from text commands read one line at a time and writes the answers as they come.
 * Each line goes to CONTROL, which is polled until it no longer waits, with one emulated frame run
 * between polls; SESSION_CONTROL connects it to the runner's session. A saved state, if given, is
 * loaded before the session's loop starts, and flags that would compete with the commands are
 * refused by a separate check.
 */
#include "control_run.h"

#include "runner_session.h"

#include "app/session_control.h"
#include "host/capture/screenshot.h"
#include "host/control.h"
#include "x07/machine.h"

namespace {

// One line of the input without its line end; false at the end of the input.
bool read_line(std::FILE* in, std::string& line) {
    line.clear();
    int c;
    // An overlong line is read to its newline but stored only up to longest_line + 1 characters,
    // which bounds the memory, leaves it recognisably too long and keeps the next call at the
    // start of the next line.
    while ((c = std::fgetc(in)) != EOF && c != '\n')
        if (line.size() <= CONTROL::longest_line) line += char(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A last line without a newline still counts, and a blank line returns true with empty text.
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
    RUNNER_SESSION runner(o, rom_dir);
    if (o.load_state) {
        std::string error;
        if (!runner.load_state(*o.load_state, error)) {
            std::fprintf(stderr, "x07-headless: %s\n", error.c_str());
            return exit_failed;
        }
    }
    // The protocol's target is the session's, as on the desktop; the runner's labels are its
    // --symbols, and "quit" ends the input.
    SESSION_CONTROL target(runner.session);
    target.labels = &o.program.symbols;
    bool quitting = false;
    target.on_quit = [&quitting] { quitting = true; };
    target.write_screenshot = [&runner](const std::string& path, int scale, std::string& error) {
        runner.host().machine->draw_screen();
        return save_screenshot(runner.host().bitmap(), scale, path, error);
    };
    runner.session.loop.start();
    CONTROL control(target);
    std::string line;
    while (!quitting && read_line(in, line)) {
        control.submit(line);
        // Polling comes before the first frame, so a command answered at once leaves the machine's
        // time where it was.
        for (;;) {
            for (const std::string& answer : control.poll())
                std::fprintf(out, "%s\n", answer.c_str());
            if (!control.waiting()) break;
            runner.run_frame();
        }
        runner.front.messages.clear(); // the answers say it
        // A program at the other end of a pipe may wait for the answer before it sends its next
        // command.
        std::fflush(out);
    }
    return exit_done;
}
