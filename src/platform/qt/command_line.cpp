/*
 * Turns the program's arguments into one COMMAND_LINE and stops at the first bad one with a
 * message to show. Arguments that begin with a dash are options until "--"; the rest are sorted by
 * file kind into a state, a text or a tape, one of each at most. Folders and files are checked as
 * they are read.
 */
#include "platform/qt/command_line.h"

#include "app/open_file.h"

#include <cstdlib>
#include <sys/stat.h>

#include "common/path_check.h"

const char* const usage_text =
    "Usage: x07 [--rom-dir DIR] [--speed N] [--control-port N] [STATE] [TAPE] [TEXT]\n"
    "       x07 --help | --version\n"
    "The Canon X-07 pocket computer.\n"
    "  --rom-dir DIR  take the ROM images (BASIC.ROM, FONT.ROM, ...) from DIR\n"
    "  --speed N      run the processor N times as fast: 1, 2, 4, 8 or 16 (as Control > CPU xN)\n"
    "  --control-port N  serve the control protocol to programs on this computer\n"
    "                 (127.0.0.1 only) on TCP port N\n"
    "  STATE          load this save state, a file ending in .state (as Control > Load state)\n"
    "  TAPE           play this tape file (as Tape > Play)\n"
    "  TEXT           type this text file, ending in .txt or .bas (as Control > Type text file)\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

namespace {

COMMAND_LINE bad(const std::string& error) {
    COMMAND_LINE line;
    line.action = COMMAND_LINE::bad;
    line.error = error;
    return line;
}

// The index is the power of two of the speed: "8" gives 3, as 1 << 3 is 8. The text must match
// exactly, so "3" and "08" give -1.
int speed_of(const std::string& value) {
    static const char* const speeds[] = {"1", "2", "4", "8", "16"};
    for (int i = 0; i < 5; ++i)
        if (value == speeds[i]) return i;
    return -1;
}

} // namespace

COMMAND_LINE read_command_line(const std::vector<std::string>& arguments) {
    COMMAND_LINE line;
    bool options_end = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        // A lone "-" is one character long and so counts as a file name, as does everything after
        // "--".
        if (!options_end && argument.size() > 1 && argument[0] == '-') {
            if (argument == "--") {
                options_end = true;
                continue;
            }
            // The rest of the arguments is not read, and what was read before is dropped; a bad
            // argument further left has already returned its error.
            if (argument == "--help" || argument == "-h" || argument == "--version") {
                COMMAND_LINE only;
                only.action = argument == "--version" ? COMMAND_LINE::version : COMMAND_LINE::help;
                return only;
            }
            std::string value;
            bool has_value = false;
            // Both "--speed=4" and "--speed 4" work: the text after the first equals sign moves to
            // value, leaving the bare name to compare. has_value tells "--speed=", whose value is
            // empty, from "--speed", which takes the next argument.
            if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
                value = argument.substr(equals + 1);
                argument.erase(equals);
                has_value = true;
            }
            if (argument != "--rom-dir" && argument != "--speed" && argument != "--control-port")
                return bad("unknown option " + argument + " (see x07 --help)");
            if (!has_value) {
                if (i + 1 == arguments.size()) return bad(argument + " needs a value");
                // The index moves on too, or the loop would read the value again as a file name.
                value = arguments[++i];
            }
            if (argument == "--control-port") {
                char* end = nullptr;
                long port = std::strtol(value.c_str(), &end, 10);
                // strtol alone would take "+80" or " 80", so the first character is looked at as
                // well. *end catches text after the number, as in "80x", and a number too large
                // for long comes back as its limit, which the range test refuses.
                if (value.empty() || *end || port < 1 || port > 65535 || value[0] == '+' ||
                    value[0] == '-' || value[0] == ' ')
                    return bad("--control-port takes a TCP port, 1 to 65535, not '" + value + "'");
                line.control_port = int(port);
            } else if (argument == "--speed") {
                line.cpu_speed = speed_of(value);
                if (line.cpu_speed < 0)
                    return bad("--speed takes 1, 2, 4, 8 or 16, not '" + value + "'");
            } else {
                struct stat st;
                if (value.empty() || stat(value.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                    return bad("--rom-dir: '" + value + "' is not a folder");
                line.rom_dir = value.back() == '/' ? value : value + "/";
            }
            continue;
        }
        if (file_kind(argument) == FILE_KIND::state) {
            if (!line.state.empty())
                return bad("one state at most: '" + line.state + "' and '" + argument + "' given");
            if (std::string problem = tape_path_problem(argument, false); !problem.empty())
                return bad("cannot load state " + argument + ": " + problem);
            line.state = argument;
            continue;
        }
        if (file_kind(argument) == FILE_KIND::text) {
            if (!line.text.empty())
                return bad("one text at most: '" + line.text + "' and '" + argument + "' given");
            if (std::string problem = tape_path_problem(argument, false); !problem.empty())
                return bad("cannot type " + argument + ": " + problem);
            line.text = argument;
            continue;
        }
        // A name that is neither a state nor a text is taken as a tape, whatever its ending.
        if (!line.tape.empty())
            return bad("one tape at most: '" + line.tape + "' and '" + argument + "' given");
        if (std::string problem = tape_path_problem(argument, false); !problem.empty())
            return bad("cannot play tape " + argument + ": " + problem);
        line.tape = argument;
    }
    return line;
}
