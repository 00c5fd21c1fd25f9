/*
 * Turns the command line into an OPTIONS, or into one error message. parse_options walks argv and
 * looks each name up in the flags table, which tells whether a value or an output name follows.
 * Values go through apply, which checks and stores them or hands the flag on to
 * apply_program_flag; output names are collected in o.outputs. Combinations of flags are checked
 * after the walk, so their order on the line does not matter there. File names and addresses are
 * stored as text, and resolve_program_options turns the addresses into numbers later.
 */
#include "options.h"

#include "common/decimal.h"

#include "host/local_time.h"

#include <set>

// This text is separate from the flags table, so a new flag needs an edit in both. The defaults
// named here, such as 120 frames, repeat the initial values in OPTIONS.
const char* const usage_text =
    "usage: x07-headless [options]\n"
    "  --rom-dir DIR         directory of BASIC.ROM, FONT.ROM, TV.ROM, APP.ROM\n"
    "                        (default: the executable's directory; installed: the open\n"
    "                        firmware in <prefix>/share/x07)\n"
    "  --frames N            frames to run after the typing and waiting (default 120)\n"
    "  --type TEXT           text to type; {F1}..{F6}, {SHIFT+F1}..{SHIFT+F6}, {BREAK},\n"
    "                        {LEFT} {RIGHT} {UP} {DOWN} {HOME} {INS} {DEL} {KANA} {GRAPH}\n"
    "                        press keys, {WAIT N} waits N frames, {{ types '{';\n"
    "                        CR or LF types Return\n"
    "  --type-file FILE      the text of FILE typed the same way\n"
    "  --until-text TEXT     run until TEXT is on the screen; typing given after it starts\n"
    "                        then (repeatable, in order)\n"
    "  --timeout N           frames each --until-text may take (default 36000)\n"
    "  --speed 1|2|4|8|16    CPU speed factor (default 1)\n"
    "  --clock \"YYYY-MM-DD HH:MM:SS\"  local time at the first frame (default: real time)\n"
    "  --play-tape FILE      tape to play\n"
    "  --rec-tape FILE       tape to record\n"
    "  --load-state FILE     start from a saved state instead of a cold start\n"
    "  --save-state FILE     the whole machine at the end of the run\n"
    "  --record FILE         an input recording of the whole run (its start state, every\n"
    "                        key, tape and speed, the clock; the clock follows emulated time)\n"
    "  --play-recording FILE play an input recording instead of a script; --frames then\n"
    "                        counts after its end (default 0), and a tape the recording\n"
    "                        records goes to --rec-tape\n"
    "  --wav FILE            sound capture of the whole run\n"
    "  --avi FILE            video capture of the whole run, at --fps 30|15|10 (default 30)\n"
    "  --screenshot FILE.png the display at the end, magnified by --scale N (default 4)\n"
    "  --print-text [FILE]   the display at the end as 4 lines of 20 characters\n"
    "  --print-screen [FILE] the display at the end as dots, '#' lit and '.' unlit\n"
    "  --transcript FILE     every text line the machine showed, as it scrolled off the top,\n"
    "                        then the display at the end (UTF-8, trailing blanks cut)\n"
    "  --trace FILE          one line per instruction executed: address, bytes, mnemonic,\n"
    "                        registers before it\n"
    "  --dump-memory FILE    the 64 KB address space as the processor sees it at the end\n"
    "  --realtime            pace frames at 60 per second instead of running flat out\n"
    "  --control             commands from standard input, one a line, each answered with\n"
    "                        one JSON line (docs/testing-programs.md lists them)\n"
    "  --help                this text\n"
    "  --version             the program's version\n";

const char* const usage_end_text =
    "Output names: '-' is standard output (for one output at most); --print-text and\n"
    "--print-screen write there without a name. The outputs replace their files only when the\n"
    "run comes to its end (status 0, 1, 3 or 4), all together.\n"
    "Exit status: 0 done (or a success address, or the debug port's 0), 1 a failure address or\n"
    "the debug port's failure, 2 a bad argument or a failed file, 3 a text not seen in time,\n"
    "4 a recording played back to a machine that differs from the recorded one.\n";

namespace {

// What parse_options reads after a flag's name. Only optional_output looks at the next argument
// before deciding; value and output take it whatever it is.
enum class TAKES {
    nothing,
    value,
    output,         // a file name, or "-" where standard_output is set
    optional_output // as output; without a name, standard output
};

// A table line spells out only what differs from these defaults. optional_output entries accept
// "-" without a look at standard_output.
struct FLAG {
    const char* name;
    TAKES takes;
    bool repeatable = false;
    bool standard_output = false;
};

// Every flag. An output is one entry here; the run writes it to the file OUTPUTS gives for it.
constexpr FLAG flags[] = {
    {"--rom-dir", TAKES::value},
    {"--frames", TAKES::value},
    {"--timeout", TAKES::value},
    {"--type", TAKES::value, true},
    {"--type-file", TAKES::value, true},
    {"--until-text", TAKES::value, true},
    {"--speed", TAKES::value},
    {"--clock", TAKES::value},
    {"--play-tape", TAKES::value},
    {"--load-state", TAKES::value},
    {"--play-recording", TAKES::value},
    {"--fps", TAKES::value},
    {"--scale", TAKES::value},
    {"--rec-tape", TAKES::output},
    {"--save-state", TAKES::output},
    {"--record", TAKES::output},
    {"--wav", TAKES::output},
    {"--avi", TAKES::output},
    {"--screenshot", TAKES::output, false, true},
    {"--print-text", TAKES::optional_output, false, true},
    {"--print-screen", TAKES::optional_output, false, true},
    {"--transcript", TAKES::output, false, true},
    {"--symbols", TAKES::value, true},
    {"--break", TAKES::value, true},
    {"--load", TAKES::value, true},
    {"--pc", TAKES::value},
    {"--load-frame", TAKES::value},
    {"--success-at", TAKES::value, true},
    {"--failure-at", TAKES::value, true},
    {"--debug-port", TAKES::nothing},
    {"--result", TAKES::output, false, true},
    {"--control", TAKES::nothing},
    {"--trace", TAKES::output, false, true},
    {"--dump-memory", TAKES::output, false, true},
    {"--realtime", TAKES::nothing},
    {"--help", TAKES::nothing},
    {"--version", TAKES::nothing},
    {"-h", TAKES::nothing},
};

// Matches the whole name, so neither a shortened flag nor --frames=5 is found. The pointer goes
// into the static table and stays valid; null means an unknown flag.
const FLAG* find_flag(const std::string& name) {
    for (const FLAG& f : flags)
        if (name == f.name) return &f;
    return nullptr;
}

// The value goes to out only when it lies in low to high, so a refused text leaves out as it was.
// high has to fit an int for the cast; the largest passed here is 100000000.
bool parse_count(const std::string& text, uint64_t low, uint64_t high, int& out) {
    uint64_t value = 0;
    if (!parse_decimal(text, high, value) || value < low) return false;
    out = static_cast<int>(value);
    return true;
}

// A flag with its value.
bool apply(const std::string& flag, const std::string& value, OPTIONS& o, std::string& error) {
    auto bad = [&](const char* what, const char* hint) {
        error = std::string("bad ") + what + " '" + value + "'" + hint;
        return false;
    };
    // A flag with no branch here or in apply_program_flag falls through to true and its value is
    // dropped, so a new value flag needs a branch as well as its table entry.
    if (is_program_flag(flag)) return apply_program_flag(flag, value, o.program, error);
    if (flag == "--rom-dir") {
        o.rom_dir = value;
    } else if (flag == "--frames") {
        if (!parse_count(value, 0, 100000000, o.frames)) return bad("frame count", "");
        // An explicit --frames 120 equals the default, so only this mark lets parse_options tell
        // them apart when a recording is played.
        o.frames_given = true;
    } else if (flag == "--timeout") {
        if (!parse_count(value, 1, 100000000, o.timeout))
            return bad("timeout", " (1 frame or more)");
    } else if (flag == "--type") {
        o.steps.push_back({SCRIPT_STEP::type_text, value});
    } else if (flag == "--type-file") {
        o.steps.push_back({SCRIPT_STEP::type_file, value});
    } else if (flag == "--until-text") {
        if (value.empty()) {
            error = "--until-text needs a text that is not empty";
            return false;
        }
        o.steps.push_back({SCRIPT_STEP::until_text, value});
    } else if (flag == "--speed") {
        int factor = 0;
        // factor & (factor - 1) clears the lowest set bit, which leaves 0 only for a power of two
        // in this range: 8 & 7 is 0, while 6 & 5 is 4 and is refused.
        if (!parse_count(value, 1, 16, factor) || (factor & (factor - 1)) != 0)
            return bad("speed", " (1, 2, 4, 8 or 16)");
        // Turns the factor into its power of two: for 8 the loop passes 1, 2 and 4 and stops at
        // index 3; for 1 it does not run.
        o.cpu_speed = 0;
        while ((1 << o.cpu_speed) < factor)
            o.cpu_speed++;
    } else if (flag == "--clock") {
        int64_t seconds = 0;
        if (!parse_local_time(value.c_str(), seconds))
            return bad("clock", " (\"YYYY-MM-DD HH:MM:SS\")");
        o.clock_start = seconds;
    } else if (flag == "--play-tape") {
        o.play_tape = value;
    } else if (flag == "--load-state") {
        o.load_state = value;
    } else if (flag == "--play-recording") {
        o.play_recording = value;
    } else if (flag == "--fps") {
        if (!parse_count(value, 10, 30, o.fps) || (o.fps != 10 && o.fps != 15 && o.fps != 30))
            return bad("frame rate", " (30, 15 or 10)");
    } else if (flag == "--scale") {
        if (!parse_count(value, 1, 64, o.scale)) return bad("scale", " (1 to 64)");
    }
    return true;
}

} // namespace

// At most one request can match after parse_options, as no output flag in the table is repeatable.
// The name returned may be "-".
std::optional<std::string> OPTIONS::output(const std::string& flag) const {
    for (const OUTPUT_REQUEST& r : outputs)
        if (r.flag == flag) return r.name;
    return std::nullopt;
}

// On false, o keeps whatever was stored before the error, so it does not describe a run. --help
// does not cut the reading short: a bad flag after it is still an error.
bool parse_options(int argc, char** argv, OPTIONS& o, std::string& error) {
    std::set<std::string> seen;
    for (int i = 1; i < argc; i++) {
        std::string name = argv[i];
        const FLAG* flag = find_flag(name);
        if (!flag) {
            error = "unknown option " + name;
            return false;
        }
        // The insert runs for repeatable flags too, because seen also serves the --play-recording
        // check below. -h and --help count as different names and may both be given.
        if (!seen.insert(name).second && !flag->repeatable) {
            error = name + " is given twice";
            return false;
        }
        switch (flag->takes) {
        case TAKES::nothing:
            if (name == "--realtime") o.realtime = true;
            if (name == "--debug-port") o.program.debug_port = true;
            if (name == "--control") o.control = true;
            if (name == "--help" || name == "-h") o.help = true;
            if (name == "--version") o.version = true;
            continue;
        case TAKES::optional_output: {
            // A following argument is the name unless it is another flag.
            bool named = i + 1 < argc && (argv[i + 1][0] != '-' || std::string(argv[i + 1]) == "-");
            // The index moves on only when there is a name: --print-text out.txt skips past
            // out.txt, while --print-text --realtime records "-" and leaves --realtime for the
            // next turn. An empty argument counts as a name.
            o.outputs.push_back({name, named ? argv[++i] : "-"});
            continue;
        }
        case TAKES::output:
        case TAKES::value: break;
        }
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        // Taken even when it starts with a dash, so --type -5 types -5.
        std::string value = argv[++i];
        if (flag->takes == TAKES::output) {
            if (value == "-" && !flag->standard_output) {
                error = name + " cannot write to standard output";
                return false;
            }
            o.outputs.push_back({name, value});
        } else if (!apply(name, value, o, error)) {
            return false;
        }
    }
    if (o.play_tape && o.output("--rec-tape")) {
        error = "--play-tape and --rec-tape cannot be used together";
        return false;
    }
    // seen is asked rather than the options because --speed 1 stores the same 0 as no --speed at
    // all. --rec-tape is not in the list, as it receives the tape a recording records.
    if (o.play_recording) {
        // The recording holds the run's start, its inputs, its speed and its clock.
        for (const char* other : {"--type", "--type-file", "--until-text", "--load-state",
                                  "--play-tape", "--speed", "--clock", "--record"})
            if (seen.count(other)) {
                error = std::string(other) + " cannot be used with --play-recording (the " +
                        "recording holds the run's start and inputs)";
                return false;
            }
        if (!o.frames_given) o.frames = 0;
    }
    // The pointer into o.outputs stays valid because the list no longer grows here. It keeps the
    // first request for "-", so that the message can name both flags.
    const OUTPUT_REQUEST* to_standard_output = nullptr;
    for (const OUTPUT_REQUEST& r : o.outputs) {
        if (r.name != "-") continue;
        if (to_standard_output) {
            error = "only one output can go to standard output (" + to_standard_output->flag +
                    " and " + r.flag + " ask for it)";
            return false;
        }
        to_standard_output = &r;
    }
    // The debug port takes standard output without an entry in o.outputs, so the loop above cannot
    // see this clash.
    if (o.program.debug_port && to_standard_output) {
        error = "--debug-port writes to standard output, which " + to_standard_output->flag +
                " asks for";
        return false;
    }
    return true;
}
