// x07-headless: runs the machine without a window, driven from the command line.

#include "capture_limits.h"
#include "control_run.h"
#include "file_identity.h"
#include "options.h"
#include "outputs.h"
#include "run.h"
#include "script.h"
#include "stop_signals.h"

#include "common/config.h"
#include "common/folders.h"
#include "common/version.h"
#include "host/host.h"
#include "host/sound/sound_settings.h"
#include "time/recording.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Both check_inputs and inputs_in_use go through this list, so a name added here is checked for
// readability and also protected from being replaced by an output.
constexpr const char* image_names[] = {"BASIC.ROM", "FONT.ROM", "TV.ROM", "APP.ROM"};

// stat follows links, so a link to a directory counts; a path that cannot be examined gives false.
bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Without --rom-dir: the images beside the executable; an installed runner (<prefix>/share/x07
// beside its <prefix>/bin) runs the installed open firmware.
std::string default_rom_dir() {
    const std::string program = executable_directory();
    const std::string installed = installed_data_folder(program);
    return is_directory(installed) ? installed : program;
}

// Checks the inputs before anything is created.
bool check_inputs(const OPTIONS& o, const std::string& rom_dir, std::string& error) {
    if (!is_directory(rom_dir)) {
        error = "no such directory " + rom_dir + " (--rom-dir)";
        return false;
    }
    for (const char* name : image_names) {
        std::string path = rom_dir + name;
        std::string reason = unreadable_reason(path);
        // A missing image loads as its fill: a missing BASIC.ROM or FONT.ROM is warned about
        // once the machine has loaded it.
        if (!reason.empty() && reason != "no such file") {
            error = "cannot read " + path + ": " + reason;
            return false;
        }
    }
    // Unlike a ROM image, a state, recording or tape named on the command line must exist: any
    // reason at all refuses the run.
    if (o.load_state) {
        std::string reason = unreadable_reason(*o.load_state);
        if (!reason.empty()) {
            error = "cannot read state " + *o.load_state + ": " + reason + " (--load-state)";
            return false;
        }
    }
    if (o.play_recording) {
        std::string reason = unreadable_reason(*o.play_recording);
        if (!reason.empty()) {
            error = "cannot read recording " + *o.play_recording + ": " + reason +
                    " (--play-recording)";
            return false;
        }
    }
    if (o.play_tape) {
        std::string reason = unreadable_reason(*o.play_tape);
        if (!reason.empty()) {
            error = "cannot read tape " + *o.play_tape + ": " + reason + " (--play-tape)";
            return false;
        }
    }
    return true;
}

// The files the run reads, which no output may replace.
std::vector<RUN_INPUT> inputs_in_use(const OPTIONS& o, const std::string& rom_dir) {
    std::vector<RUN_INPUT> inputs;
    // The images are listed whether or not they exist, so an output may not take the name of a
    // missing one either.
    for (const char* name : image_names)
        inputs.push_back({"the ROM image", rom_dir + name});
    if (o.play_tape) inputs.push_back({"the tape played (--play-tape)", *o.play_tape});
    if (o.load_state) inputs.push_back({"the state loaded (--load-state)", *o.load_state});
    if (o.play_recording)
        inputs.push_back({"the recording played (--play-recording)", *o.play_recording});
    for (const SCRIPT_STEP& s : o.steps)
        if (s.kind == SCRIPT_STEP::type_file) inputs.push_back({"the text typed", s.value});
    for (const std::string& file : o.program.symbol_files)
        inputs.push_back({"a label file (--symbols)", file});
    for (const LOAD_REQUEST& load : o.program.loads)
        inputs.push_back({"a file loaded (--load)", load.file});
    return inputs;
}

// Refuses a run whose captures could pass the size limit of their formats, before it starts
// rather than after it has run for hours and its outputs would be lost.
bool check_capture_limits(const OPTIONS& o, const std::vector<PLAN_STEP>& plan,
                          std::string& error) {
    // An upper estimate in frames: a step that waits for text counts with its full timeout, any
    // other with the length of its typing. With --frames 600, one wait and a timeout of 3000, the
    // run counts as 3600 frames even if the text appears at once.
    int64_t longest = o.frames;
    for (const PLAN_STEP& step : plan)
        longest += step.until_text.empty() ? typing_frames(step.keys) : o.timeout;
    // Returns false so that a caller can fill in the message and leave in one statement.
    auto refuse = [&](const char* flag, const char* format, int64_t fits) {
        error = std::string(flag) + ": this run can take " + std::to_string(longest) +
                " frames (typing, --timeout for each --until-text, and --frames); " + format +
                " file of more than " + std::to_string(fits) + " frames would pass its 4 GiB limit";
        return false;
    };
    if (o.output("--avi")) {
        int64_t fits = longest_avi_run(o.fps);
        if (longest > fits) return refuse("--avi", "an AVI", fits);
    }
    if (o.output("--wav")) {
        // The machine has not been built yet, so config is filled with the defaults and checked
        // here before the sound rate and block size are read from it.
        set_default_config();
        check_sound_settings();
        int64_t fits =
            longest_wav_run(sound_rate_hz(config.sound_rate),
                            sound_block_samples(config.sound_rate, config.sound_latency));
        if (longest > fits) return refuse("--wav", "a wave", fits);
    }
    return true;
}

// The --result file, once every other output has been written: their CRC-32s go into it.
bool write_result(const OPTIONS& o, const OUTPUTS& outputs, const RUN_OUTCOME& outcome,
                  std::string& error) {
    auto result = outputs.file("--result");
    if (!result) return true;
    std::vector<REPORTED_OUTPUT> reported;
    for (const OUTPUT_REQUEST& r : o.outputs) {
        // The result file cannot contain its own CRC, and it has not been written yet.
        if (r.flag == "--result") continue;
        REPORTED_OUTPUT out{r.flag, r.name, 0};
        // The bytes are read from the path that outputs holds for the flag, while the report and
        // the message carry the name given on the command line.
        if (!file_crc(*outputs.file(r.flag), out.crc)) {
            error = "cannot read " + r.name + " back for --result";
            return false;
        }
        reported.push_back(out);
    }
    std::string json = result_json(outcome.report, outcome.status, reported);
    std::FILE* f = std::fopen(result->c_str(), "wb");
    bool ok = f && std::fwrite(json.data(), 1, json.size(), f) == json.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) error = "cannot write " + *o.output("--result") + " (--result)";
    return ok;
}

// Hands the status back, so that main can print the message and leave with one return.
int fail(const std::string& message, int status) {
    std::fprintf(stderr, "x07-headless: %s\n", message.c_str());
    return status;
}

} // namespace

// The order keeps a failed run from leaving files behind. Options, inputs, script and capture
// limits are checked while nothing has been created, so those failures simply return. Once
// outputs.open has been called, each failure discards the outputs first. After the run the result
// file is written from the finished outputs, and commit comes last, so the files are kept together
// or the run fails.
int main(int argc, char** argv) {
    STOP_SIGNALS signals;
    OPTIONS options;
    std::string error;
    if (!parse_options(argc, argv, options, error))
        return fail(error + " (see --help)", exit_failed);
    if (options.help) {
        std::fputs(usage_text, stdout);
        std::fputs(program_usage_text, stdout);
        std::fputs(usage_end_text, stdout);
        return exit_done;
    }
    if (options.version) {
        std::printf("x07-headless %s\n", program_version);
        return exit_done;
    }
    std::string rom_dir = options.rom_dir.empty() ? default_rom_dir() : options.rom_dir;
    // Image paths are made by joining rom_dir and the name directly, so the slash is needed:
    // "/roms" becomes "/roms/" and gives "/roms/BASIC.ROM".
    if (rom_dir.back() != '/') rom_dir += '/';

    // Control mode leaves before the script, the capture limits and the outputs are prepared;
    // check_control_options has refused the flags that would need them. The checks stop at the
    // first failure, so error holds that one's message.
    if (options.control) {
        if (!check_inputs(options, rom_dir, error) || !check_control_options(options, error) ||
            !resolve_program_options(options.program, rom_dir, error))
            return fail(error, exit_failed);
        return run_control(options, rom_dir, stdin, stdout);
    }

    std::vector<PLAN_STEP> plan;
    if (!check_inputs(options, rom_dir, error) ||
        !resolve_program_options(options.program, rom_dir, error) ||
        !prepare_script(options.steps, plan, error))
        return fail(error, exit_failed);
    RECORDING recording;
    if (options.play_recording) {
        if (!read_recording_file(*options.play_recording, &recording, &error))
            return fail(error + " (--play-recording)", exit_failed);
        // The capture limits count the recording's frames as typing.
        plan.push_back({{KEY_STROKE{0, false, recording.frames}}, {}});
    }
    if (!check_capture_limits(options, plan, error)) return fail(error, exit_failed);
    // The entry stood in for the recording's length in the limit check. run_machine receives the
    // recording itself, so the entry must not reach it as a key to type.
    if (options.play_recording) plan.clear();

    OUTPUTS outputs;
    std::string scratch;
    // Either call can fail after some outputs have been prepared, so the failure path discards
    // them too.
    if (!outputs.open(options.outputs, inputs_in_use(options, rom_dir), error) ||
        (options.output("--wav") && !outputs.add_scratch("--wav", scratch, error))) {
        outputs.discard();
        return fail(error, exit_failed);
    }
    RUN_OUTCOME outcome = run_machine(
        options, rom_dir, plan, options.play_recording ? &recording : nullptr, outputs, signals);
    // Asks once more for a signal that arrived too late for the run itself to report. An
    // interrupted run keeps no outputs, whatever status it reached.
    if (outcome.signal == 0) outcome.signal = signals.take();
    if (outcome.signal != 0) {
        outputs.discard();
        STOP_SIGNALS::end_by(outcome.signal);
    }
    // A run that ended by its own verdict (done, a success or a failure, a text not seen, a
    // recording that differs) is complete: its outputs are kept. A bad file or argument keeps
    // none.
    bool complete = outcome.status == exit_done || outcome.status == exit_test_failed ||
                    outcome.status == exit_text_missing || outcome.status == exit_differs;
    // This has to come before commit, because the result file is one of the outputs committed. If
    // it cannot be written, the run's own verdict gives way: a run that ended with
    // exit_test_failed then returns exit_failed and keeps nothing.
    if (complete && !write_result(options, outputs, outcome, error)) {
        outcome.status = exit_failed;
        outcome.message = error;
        complete = false;
    }
    if (!complete) {
        // The message may name the paths used while running, so it is put into the user's names
        // before the outputs are discarded.
        std::string message = outputs.with_user_names(outcome.message);
        outputs.discard();
        return fail(message, outcome.status);
    }
    if (!outputs.commit(error)) {
        error = outputs.with_user_names(error);
        outputs.discard();
        return fail(error, exit_failed);
    }
    // The verdict is reported after the commit, so a failed test or a missing text still leaves
    // its captures and result file for inspection, along with the message and its own exit status.
    if (outcome.status != exit_done) return fail(outcome.message, outcome.status);
    return exit_done;
}
