/*
 * Carries one headless run from its options to a RUN_OUTCOME. run_machine sets up the session, the
 * saved state, the recording, tapes and captures, and last the debug port and the debugger.
 * SCRIPT_RUNNER then paces the frame loop through the plan and the closing frames, unless a stop,
 * a signal, a failure or a timeout ends it sooner. Afterwards the end is judged, the machine is
 * read for the report, and the outputs are finished and written. A timeout or a failed test still
 * goes on to write the outputs.
 */
#include "run.h"

#include "debug_run.h"
#include "program_run.h"
#include "recording_run.h"
#include "runner_session.h"

#include "host/capture/screenshot.h"
#include "x07/machine.h"
#include "x07/screen_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

std::array<std::string, 4> text_on_screen(const SESSION& session) {
    return screen_lines(session.host->machine->screen_codes());
}

// Each screen line is searched by itself, so a text that runs over from one line into the next is
// not found.
bool shows(const SESSION& session, const std::string& text) {
    for (const std::string& line : text_on_screen(session))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

bool write_file(const std::string& path, const std::string& text, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may reach the file only on closing, so a failed close counts as a failed
    // write.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
    return ok;
}

// The script's progress: typing a step, waiting for a step's text, or counting the last frames.
class SCRIPT_RUNNER {
  public:
    // Both are kept as references, and waiting_for points into a step of the plan, so the plan
    // must outlive the script and stay unchanged.
    SCRIPT_RUNNER(const std::vector<PLAN_STEP>& steps, SESSION& session)
        : plan(steps), session(session) {}

    // Moves on to the next step that is not already done: typing starts, a text that is on the
    // screen already counts as seen.
    void advance() {
        waiting_for = nullptr;
        // Several steps may pass in one call: a text already on the screen and typing that leaves
        // nothing to paste both fall through to the next step.
        while (next < plan.size()) {
            const PLAN_STEP& step = plan[next++];
            if (step.until_text.empty()) {
                session.type_strokes(step.keys);
                if (session.host->pasting()) return;
            } else if (!shows(session, step.until_text)) {
                waiting_for = &step.until_text;
                // Each awaited text gets the whole timeout for itself.
                waited = 0;
                return;
            }
        }
        counting = true;
    }
    // False when the text waited for has not appeared in time.
    bool after_frame(int timeout) {
        // Call once after each frame. The frame that completes the plan is also the first one
        // counted: with 3 frames to count and the last text seen after frame 10, the run ends
        // after frame 12. An empty plan is counting before the first frame, so its frames are
        // counted here.
        if (counting) {
            counted++;
            return true;
        }
        if (waiting_for) {
            waited++;
            // The screen is checked before the limit, so with a timeout of 100 a text that appears
            // in the 100th frame is still in time.
            if (shows(session, *waiting_for)) {
                advance();
            } else if (waited >= timeout) {
                return false;
            }
        } else if (!session.host->pasting()) {
            advance();
        }
        if (counting) counted++;
        return true;
    }
    bool finished(int frames) const { return counting && counted >= frames; }
    const std::string* awaited() const { return waiting_for; }

  private:
    const std::vector<PLAN_STEP>& plan;
    SESSION& session;
    std::size_t next = 0;
    const std::string* waiting_for = nullptr;
    int waited = 0;
    bool counting = false;
    int counted = 0;
};

// The report of a --break, the memory dump and the end of the trace.
bool finish_debugging(const OPTIONS& o, const OUTPUTS& outputs, DEBUG_RUN& debug, MACHINE& machine,
                      RUN_OUTCOME& outcome) {
    if (debug.stopped() && debug.stop_role() == DEBUG_RUN::ROLE::brk) {
        // The report moves to standard error when the debug port or an output named "-" uses
        // standard output, so that it does not mix with their bytes.
        bool standard_output_taken = o.program.debug_port;
        for (const OUTPUT_REQUEST& r : o.outputs)
            standard_output_taken = standard_output_taken || r.name == "-";
        std::string report = debug.stop_report();
        std::fputs(report.c_str(), standard_output_taken ? stderr : stdout);
    } else if (!o.program.breaks.empty()) {
        std::fprintf(stderr, "x07-headless: no --break address was reached\n");
    }
    auto memory = outputs.file("--dump-memory");
    // The dump comes first; if it fails, debug.finish is not called and the message stays that of
    // the dump.
    if ((memory && !dump_memory(machine, *memory, outcome.message)) ||
        !debug.finish(outcome.message)) {
        outcome.status = exit_failed;
        return false;
    }
    return true;
}

// How a run ended for a program under test: a success or failure address, the debug port's
// exit, a --break, a text not seen, or the end of the frames.
void judge_program(const DEBUG_RUN& debug, const PROGRAM_RUN& program, RUN_OUTCOME& outcome) {
    RUN_REPORT& r = outcome.report;
    const DEBUG_PORT* port = program.debug_port();
    if (outcome.status == exit_text_missing) {
        r.ended = "timeout";
        // The reason is the message up to its semicolon, such as "'READY' did not appear within
        // 100 frames (--timeout)", without the screen lines that follow.
        r.reason = outcome.message.substr(0, outcome.message.find(';'));
    } else if (debug.stopped() && debug.stop_role() != DEBUG_RUN::ROLE::brk) {
        bool failure = debug.stop_role() == DEBUG_RUN::ROLE::failure;
        r.ended = failure ? "failure" : "success";
        r.reason = debug.stop_place() + " reached";
        if (failure) {
            outcome.status = exit_test_failed;
            outcome.message = r.reason;
        }
    } else if (port && port->exited()) {
        // A program reports success by writing 0 to the exit port; another value is a failure and
        // appears in the reason.
        bool failure = port->exit_value() != 0;
        r.ended = failure ? "failure" : "success";
        r.reason =
            "the program wrote " + std::to_string(port->exit_value()) + " to the debug port's exit";
        if (failure) {
            outcome.status = exit_test_failed;
            outcome.message = r.reason;
        }
    } else if (debug.stopped()) {
        r.ended = "break";
        r.reason = debug.stop_place();
    }
    // Checked after the cases above, so that lost output turns even a success into exit_failed.
    if (port && port->output_failed()) {
        outcome.status = exit_failed;
        outcome.message = "cannot write the debug port's bytes to standard output";
    }
}

} // namespace

RUN_OUTCOME run_machine(const OPTIONS& o, const std::string& rom_dir,
                        const std::vector<PLAN_STEP>& plan, const RECORDING* recording,
                        const OUTPUTS& outputs, STOP_SIGNALS& signals) {
    RUNNER_SESSION runner(o, rom_dir);
    SESSION& session = runner.session;
    HOST& host = runner.host();

    RUN_OUTCOME outcome;
    // Copies the host's first failure into the outcome. It is asked before each frame, after the
    // loop, and again once the tape and captures are closed, since closing can fail too.
    auto failed = [&]() {
        const std::string* failure = runner.failure();
        if (!failure) return false;
        outcome.status = exit_failed;
        outcome.message = *failure;
        return true;
    };

    auto tape = outputs.file("--rec-tape");
    auto wav = outputs.file("--wav");
    auto avi = outputs.file("--avi");
    auto state = outputs.file("--save-state");
    std::string error;
    if (o.load_state && !runner.load_state(*o.load_state, error)) {
        outcome.status = exit_failed;
        outcome.message = error;
        return outcome;
    }
    RECORDING_RUN inputs;
    if (!inputs.start(session, o, recording, tape, error)) {
        outcome.status = exit_failed;
        outcome.message = error;
        return outcome;
    }
    if (o.play_tape) session.play_tape(*o.play_tape);
    // A recording played back opens its tapes itself.
    if (tape && !recording && host.rec_tape(*tape)) {
        // A saved state names the tape as given; the temporary becomes it when the run succeeds.
        host.machine->name_tape(*o.output("--rec-tape"));
    }
    if (wav) {
        host.sound_path = *wav;
        host.sound_temp_path = *outputs.scratch("--wav");
        host.start_sound_capture();
    }
    if (avi) {
        host.video_path = *avi;
        if (host.start_video_capture(o.fps, false)) {
            session.loop.capture.set_rate(o.fps);
            session.loop.capture.restart();
        }
    }

    // The debug port first: the debugger's port watch goes in front of it.
    PROGRAM_RUN program(*host.machine, o.program, o.load_state.has_value());
    // Declared after program: on an early return locals are destroyed in reverse order, so the
    // debugger goes before the debug port it was put in front of.
    DEBUG_RUN debug;
    if (!debug.start(*host.machine, o.program, o.program.symbols, outputs.file("--trace"),
                     outcome.message)) {
        outcome.status = exit_failed;
        return outcome;
    }

    SCRIPT_RUNNER script(plan, session);
    // Takes the first step before a frame has run; an empty plan goes straight to counting.
    script.advance();
    // Playback adds the recording's length: 500 recorded frames and --frames 60 make 560.
    const int frames = o.frames + (recording ? int(recording->frames) : 0);
    session.loop.start();
    int frame = 0;
    while (!failed() && !script.finished(frames)) {
        // A signal ends the run at a frame boundary, without a report or the outputs written after
        // the loop.
        if (int signal = signals.take()) {
            outcome.signal = signal;
            return outcome;
        }
        if (!program.before_frame(frame, outcome.message)) {
            outcome.status = exit_failed;
            return outcome;
        }
        runner.run_frame();
        // Counted before the check for a stop, so a frame cut short is included, as report_machine
        // expects.
        ++frame;
        // A --break, --success-at or --failure-at address, or the debug port's end.
        if (debug.stopped() || (program.debug_port() && program.debug_port()->exited())) break;
        if (!script.after_frame(o.timeout)) {
            outcome.status = exit_text_missing;
            outcome.message = "'" + *script.awaited() + "' did not appear within " +
                              std::to_string(o.timeout) + " frames (--timeout); the screen reads:";
            for (const std::string& line : text_on_screen(session))
                outcome.message += "\n  |" + line + "|";
            break;
        }
    }
    if (failed()) return outcome;
    judge_program(debug, program, outcome);
    RUN_REPORT report = report_machine(*host.machine, frame, program.debug_port());
    // report_machine starts from a fresh report whose end is "done", so the verdict of
    // judge_program has to be carried over before the report replaces the old one.
    report.ended = outcome.report.ended;
    report.reason = outcome.report.reason;
    outcome.report = report;
    // The debugger lets go of the ports first: it gives back the debug port it found.
    if (!finish_debugging(o, outputs, debug, *host.machine, outcome)) return outcome;
    // This destroys the debug port, so it must come after the report has read its exit value and
    // byte counts.
    program.finish();
    if (!inputs.finish(session, outputs.file("--record"), error)) {
        outcome.status = exit_failed;
        outcome.message = error;
        return outcome;
    }

    // Before the tape is closed: a recording goes on from here when the state is loaded.
    if (state && !session.save_state_file(*state, &error)) {
        outcome.status = exit_failed;
        outcome.message = error;
        return outcome;
    }
    // The picture, the text and the transcript are copied now, before the session stops. Their
    // files are written below, once the tape and captures have closed without a failure.
    host.machine->draw_screen();
    std::vector<uint16_t> picture(host.bitmap(), host.bitmap() + screen_pixels);
    std::string text;
    for (const std::string& line : text_on_screen(session))
        text += line + "\n";
    const std::string transcript = session.transcript_text();
    if (tape) host.close_tape();
    if (avi) host.stop_video_capture();
    if (wav) host.stop_sound_capture();
    session.stop();
    if (failed()) return outcome;

    auto screenshot = outputs.file("--screenshot");
    auto print_screen = outputs.file("--print-screen");
    auto print_text = outputs.file("--print-text");
    auto transcript_file = outputs.file("--transcript");
    // The first write that fails skips the rest, so the error belongs to that file.
    if ((screenshot && !save_screenshot(picture.data(), o.scale, *screenshot, error)) ||
        (print_screen && !write_file(*print_screen, screen_text(picture.data()), error)) ||
        (print_text && !write_file(*print_text, text, error)) ||
        (transcript_file && !write_file(*transcript_file, transcript, error))) {
        outcome.status = exit_failed;
        outcome.message = error;
        return outcome;
    }
    // A difference found in playback is set last and replaces the status and reason found earlier,
    // a timeout or a failed test included.
    if (!inputs.difference().empty()) {
        outcome.status = exit_differs;
        outcome.message = inputs.difference();
        outcome.report.ended = "differs";
        outcome.report.reason = outcome.message;
    }
    return outcome;
}
