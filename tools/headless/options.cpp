#include "options.h"

#include "host/local_time.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char* const usage_text =
    "usage: x07-headless [options]\n"
    "  --rom-dir DIR         directory of BASIC.ROM, FONT.ROM, TV.ROM, APP.ROM\n"
    "                        (default: the executable's directory)\n"
    "  --frames N            frames to run after any typing has finished (default 120)\n"
    "  --type TEXT           text typed from the first frame (CR or LF types Return)\n"
    "  --speed 1|2|4|8|16    CPU speed factor (default 1)\n"
    "  --clock \"YYYY-MM-DD HH:MM:SS\"  local time at the first frame (default: real time)\n"
    "  --play-tape FILE      tape to play\n"
    "  --rec-tape FILE       tape to record, written out when the run ends\n"
    "  --load-state FILE     start from a saved state instead of a cold start\n"
    "  --save-state FILE     the whole machine at the end of the run\n"
    "  --wav FILE            sound capture of the whole run\n"
    "  --avi FILE            video capture of the whole run, at --fps 30|15|10 (default 30)\n"
    "  --screenshot FILE.png the display at the end, magnified by --scale N (default 4)\n"
    "  --print-screen        the display at the end as text, '#' lit and '.' unlit\n"
    "  --realtime            pace frames at 60 per second instead of running flat out\n"
    "  --help                this text\n";

namespace {

bool parse_int(const char* text, long low, long high, int& out) {
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != 0 || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

bool parse_options(int argc, char** argv, OPTIONS& o, std::string& error) {
    for (int i = 1; i < argc; i++) {
        std::string flag = argv[i];
        if (flag == "--print-screen") {
            o.print_screen = true;
            continue;
        }
        if (flag == "--realtime") {
            o.realtime = true;
            continue;
        }
        if (flag == "--help" || flag == "-h") {
            o.help = true;
            continue;
        }
        static const char* const with_value[] = {
            "--rom-dir",    "--frames",   "--type",       "--speed",     "--clock",
            "--play-tape",  "--rec-tape", "--wav",        "--avi",       "--fps",
            "--screenshot", "--scale",    "--load-state", "--save-state"};
        bool known = false;
        for (const char* name : with_value)
            known = known || flag == name;
        if (!known) {
            error = "unknown option " + flag;
            return false;
        }
        if (i + 1 >= argc) {
            error = flag + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        if (flag == "--rom-dir") {
            o.rom_dir = value;
        } else if (flag == "--frames") {
            if (!parse_int(value, 0, 100000000, o.frames)) {
                error = std::string("bad frame count ") + value;
                return false;
            }
        } else if (flag == "--type") {
            o.type_text = value;
        } else if (flag == "--speed") {
            int factor = 0;
            if (!parse_int(value, 1, 16, factor) || (factor & (factor - 1)) != 0) {
                error = std::string("bad speed ") + value + " (1, 2, 4, 8 or 16)";
                return false;
            }
            o.cpu_speed = 0;
            while ((1 << o.cpu_speed) < factor)
                o.cpu_speed++;
        } else if (flag == "--clock") {
            int64_t seconds = 0;
            if (!parse_local_time(value, seconds)) {
                error = std::string("bad clock ") + value + " (\"YYYY-MM-DD HH:MM:SS\")";
                return false;
            }
            o.clock_start = seconds;
        } else if (flag == "--play-tape") {
            o.play_tape = value;
        } else if (flag == "--rec-tape") {
            o.rec_tape = value;
        } else if (flag == "--load-state") {
            o.load_state = value;
        } else if (flag == "--save-state") {
            o.save_state = value;
        } else if (flag == "--wav") {
            o.wav = value;
        } else if (flag == "--avi") {
            o.avi = value;
        } else if (flag == "--fps") {
            if (!parse_int(value, 10, 30, o.fps) || (o.fps != 10 && o.fps != 15 && o.fps != 30)) {
                error = std::string("bad frame rate ") + value + " (30, 15 or 10)";
                return false;
            }
        } else if (flag == "--screenshot") {
            o.screenshot = value;
        } else if (flag == "--scale") {
            if (!parse_int(value, 1, 64, o.scale)) {
                error = std::string("bad scale ") + value + " (1 to 64)";
                return false;
            }
        }
    }
    if (o.play_tape && o.rec_tape) {
        error = "--play-tape and --rec-tape cannot be used together";
        return false;
    }
    return true;
}
