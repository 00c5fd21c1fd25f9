// OPEN X-07 BASIC on random lines and short programs typed at its prompt: after each line the
// prompt comes back within a bounded number of frames (after a BREAK for what runs on, such as
// an endless loop or a wait for input), and the processor never runs anywhere but the BASIC's
// code (and the two interrupt entries it sets up in RAM); after them all, PRINT still answers.
//
// Input: each byte is a piece of a line: a keyword, a name, a number, a string, a sign or a line
// end from the table below, or (from 0xC0 on) a character. Statements that drive the hardware
// directly (POKE, CALL, OUT, INP) are left out: what they do is the user's.

#include "fuzz_host.h"

#include "common/config.h"
#include "cpu/z80.h"
#include "host/host.h"
#include "host/input/key_table.h"
#include "platform/headless/headless_platform.h"
#include "x07/io.h"
#include "x07/machine.h"
#include "x07/memory.h"
#include "x07/screen_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

const char* const pieces[] = {
    "PRINT ",  "LET ",    "GOTO ",   "GOSUB ", "RETURN",    "IF ",     " THEN ",   " ELSE ",
    "FOR ",    " TO ",    " STEP ",  "NEXT",   "END",       "STOP",    "RUN",      "LIST",
    "NEW",     "CONT",    "DIM ",    "READ ",  "DATA ",     "RESTORE", "INPUT ",   "ON ",
    "REM ",    "CLEAR ",  "DELETE ", "RENUM",  "AUTO",      "SAVE",    "LOAD",     "CLS",
    "LOCATE ", "BEEP ",   "PSET",    "PRESET", "LINE",      "CIRCLE",  "WHILE ",   "WEND",
    "DEF FN",  "FN",      "SWAP ",   "ERASE ", "RANDOMIZE", "RESUME",  "ERROR ",   "ON ERROR GOTO ",
    "KEY ",    "HELP",    "TIME",    "DRAW",   "FONT",      "TRON",    "TROFF",    "TAB(",
    "SPC(",    "USING ",  " NOT ",   " AND ",  " OR ",      " XOR ",   " MOD ",    "ABS(",
    "INT(",    "FIX(",    "SGN(",    "SQR(",   "SIN(",      "COS(",    "TAN(",     "ATN(",
    "LOG(",    "EXP(",    "RND(",    "LEN(",   "LEFT$(",    "RIGHT$(", "MID$(",    "CHR$(",
    "ASC(",    "STR$(",   "VAL(",    "INSTR(", "HEX$(",     "OCT$(",   "STRING$(", "SPACE$(",
    "INKEY$",  "INPUT$(", "PEEK(",   "POINT(", "FRE(",      "CSRLIN",  "POS(",     "TIME$",
    "DATE$",   "ERR",     "ERL",     "FONT$(", "A",         "B",       "A$",       "B$",
    "I",       "X1",      "A(",      "A$(",    "0",         "1",       "2",        "10",
    "255",     "256",     "32767",   "-1",     "1E38",      "1E-38",   ".5",       "65535",
    "&H",      "\"",      "\"AB\"",  "\"\"",   ":",         ",",       ";",        "(",
    ")",       "=",       "<",       ">",      "+",         "-",       "*",        "/",
    "^",       " ",       "\n",      "10 ",    "20 ",       "30 ",     "65529 ",
};
constexpr std::size_t piece_count = sizeof pieces / sizeof pieces[0];
static_assert(piece_count <= 0xC0, "the characters start at 0xC0");

constexpr std::size_t most_lines = 12;
constexpr std::size_t longest_line = 100;
// Frames a line may take after it is typed before BREAK, and after BREAK.
constexpr int frames_to_answer = 60;
constexpr int frames_after_break = 60;
constexpr int32_t break_key = 0x13;

// The lines an input types; a line that names one of the hardware's statements is left out.
std::vector<std::string> lines_of(const uint8_t* data, std::size_t size) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size && lines.size() <= most_lines; i++) {
        const std::string piece =
            data[i] < piece_count ? pieces[data[i]] : std::string(1, char(0x20 + data[i] % 0x5F));
        if (piece == "\n")
            lines.emplace_back();
        else if (lines.back().size() < longest_line)
            lines.back() += piece;
    }
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        std::string squeezed;
        for (char c : line)
            if (c != ' ') squeezed += char(std::toupper(static_cast<unsigned char>(c)));
        bool hardware = false;
        for (const char* word : {"POKE", "CALL", "OUT", "INP("})
            hardware = hardware || squeezed.find(word) != std::string::npos;
        if (!hardware) kept.push_back(line);
    }
    return kept;
}

// The build's map of the BASIC: where its code lies and where its variables are.
struct BASIC_MAP {
    std::vector<std::pair<uint16_t, uint16_t>> code; // first address, size
    std::map<std::string, uint16_t> symbols;
    bool in_code(uint16_t pc) const {
        for (auto [first, size] : code)
            if (uint16_t(pc - first) < size) return true;
        // The message and tape interrupt entries the start puts into RAM.
        return pc == 0x0034 || pc == 0x003C;
    }
};

BASIC_MAP read_map() {
    BASIC_MAP m;
    std::ifstream map(X07_BASIC_DIR "/basic.map");
    // An area's line: its name, its start and its size, each in 8 hex digits.
    auto hex8 = [](const std::string& word) {
        return word.size() == 8 && word.find_first_not_of("0123456789ABCDEF") == std::string::npos;
    };
    for (std::string line; std::getline(map, line);) {
        std::istringstream words(line);
        std::string name, start, size;
        if (!(words >> name >> start >> size) || !hex8(start) || !hex8(size)) continue;
        if (name.rfind("_CODE", 0) == 0 || name == "_HOME" || name == "_GSINIT" ||
            name == "_GSFINAL")
            m.code.push_back({uint16_t(std::stoul(start, nullptr, 16)),
                              uint16_t(std::stoul(size, nullptr, 16))});
    }
    std::ifstream noi(X07_BASIC_DIR "/basic.noi");
    for (std::string line; std::getline(noi, line);) {
        std::istringstream words(line);
        std::string def, name, value;
        if (words >> def >> name >> value && def == "DEF")
            m.symbols[name] = uint16_t(std::stoul(value, nullptr, 16));
    }
    fuzz_check(!m.code.empty() && m.symbols.count("_cur_x") && m.symbols.count("_key_head"),
               "the BASIC's map and symbols are read");
    return m;
}

// The BASIC's own coverage for libFuzzer: a counter for each pair of an instruction's address
// and the one before it, so that inputs reaching new paths of the interpreter are kept.
__attribute__((section("__libfuzzer_extra_counters"))) uint8_t basic_paths[1 << 16];

// The BASIC's stack: from the top of RAM down to the top of its memory for program, variables
// and strings (MEM_TOP in firmware/basic/basic.h), never further.
constexpr uint16_t stack_top = 0x6000;
constexpr uint16_t stack_floor = 0x5000;

// Notes the first instruction outside the BASIC's code or with the stack beyond its room, and
// every address run (told at exit).
class CODE_WATCH : public Z80_MONITOR {
  public:
    explicit CODE_WATCH(const BASIC_MAP& map) : map(map) {}
    ~CODE_WATCH() override {
        std::size_t count = 0;
        for (bool r : reached)
            count += r;
        std::printf("fuzz basic: %zu instruction addresses of the BASIC reached\n", count);
    }
    bool before_instruction(Z80& cpu) override {
        if (!outside && !map.in_code(cpu.PC)) outside = cpu.PC;
        if (!stack_beyond && (cpu.SP < stack_floor || cpu.SP > stack_top)) stack_beyond = cpu.SP;
        reached[cpu.PC] = true;
        basic_paths[uint16_t(cpu.PC ^ (previous << 1))]++;
        previous = cpu.PC;
        return false;
    }
    const BASIC_MAP& map;
    bool broken() const { return outside || stack_beyond; }

    std::optional<uint16_t> outside;
    std::optional<uint16_t> stack_beyond;
    std::vector<bool> reached = std::vector<bool>(1 << 16);
    uint16_t previous = 0;
};

// The BASIC booted to its first prompt, once for the process.
struct BASIC_MACHINE {
    BASIC_MACHINE() : map(read_map()), watch(map) {
        PLATFORM platform;
        platform.clock = &clock;
        platform.window = &window;
        platform.sound = &sound;
        platform.desktop = &desktop;
        clock.record = false;
        window.record = false;
        set_default_config();
        host = std::make_unique<HOST>(platform, X07_FIRMWARE_DIR "/");
        for (int frame = 0; frame < 600 && !at_prompt(); frame++)
            host->run_frame();
        fuzz_check(at_prompt(), "the BASIC starts at its prompt");
        booted = host->machine->save_state();
    }
    uint8_t ram(const char* name) const {
        return uint8_t(host->machine->memory->read_memory8(map.symbols.at(name)));
    }
    // The prompt is back: the cursor right after "> " on a line of its own, no key waiting.
    bool at_prompt() const {
        if (ram("_key_head") != ram("_key_tail")) return false;
        const uint8_t x = ram("_cur_x"), y = ram("_cur_y");
        if (x != 2 || y > 3) return false;
        const std::string line = screen_lines(read_screen_codes(*host->machine->io))[y];
        return line.rfind("> ", 0) == 0 && line.find_first_not_of(' ', 2) == std::string::npos;
    }
    // Types a line and Return, a key a frame: the machine takes each key at once, so this is
    // as sure as the paste's pace and ten times faster.
    void type_line(const std::string& line) {
        for (char c : line + "\r") {
            const PASTE_KEY key = paste_key_table[uint8_t(c)];
            if (!key.code) continue;
            if (key.shift) host->press_key(shift_key_code);
            host->press_key(key.code);
            host->release_key(key.code);
            if (key.shift) host->release_key(shift_key_code);
            host->run_frame();
            if (watch.broken()) return;
        }
    }
    // Runs until the prompt is back or the frames are over; false when it did not come back.
    bool run_to_prompt(int frames) {
        for (int frame = 0; frame < frames; frame++) {
            host->run_frame();
            if (watch.broken()) return true;
            if (at_prompt()) return true;
        }
        return false;
    }

    BASIC_MAP map;
    CODE_WATCH watch;
    MANUAL_CLOCK clock;
    RECORDING_WINDOW window;
    MEMORY_SOUND sound;
    HEADLESS_DESKTOP desktop;
    std::unique_ptr<HOST> host;
    std::vector<uint8_t> booted;
};

void finding(const BASIC_MACHINE& basic, const std::vector<std::string>& lines, std::size_t upto,
             const char* what) {
    std::fprintf(stderr, "x07 fuzz: the lines typed:\n");
    for (std::size_t i = 0; i <= upto && i < lines.size(); i++)
        std::fprintf(stderr, "  %s\n", lines[i].c_str());
    std::fprintf(stderr, "x07 fuzz: the screen:\n");
    for (const std::string& line : screen_lines(read_screen_codes(*basic.host->machine->io)))
        std::fprintf(stderr, "  |%s|\n", line.c_str());
    fuzz_check(false, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BASIC_MACHINE basic;
    const std::vector<std::string> lines = lines_of(data, size);
    fuzz_check(basic.host->machine->load_state(basic.booted).loaded, "the booted BASIC loads");
    basic.watch.outside.reset();
    basic.watch.stack_beyond.reset();
    basic.host->machine->cpu->monitor = &basic.watch;
    for (std::size_t i = 0; i < lines.size(); i++) {
        basic.type_line(lines[i]);
        if (!basic.run_to_prompt(frames_to_answer)) {
            basic.host->press_key(break_key);
            basic.run_to_prompt(4);
            basic.host->release_key(break_key);
            if (!basic.run_to_prompt(frames_after_break) && !basic.watch.broken())
                finding(basic, lines, i, "the prompt comes back after BREAK");
        }
        if (basic.watch.outside) {
            std::fprintf(stderr, "x07 fuzz: the processor ran at %04X\n", *basic.watch.outside);
            finding(basic, lines, i, "the processor runs only the BASIC's code");
        }
        if (basic.watch.stack_beyond) {
            std::fprintf(stderr, "x07 fuzz: the stack reached %04X\n", *basic.watch.stack_beyond);
            finding(basic, lines, i, "the stack stays in its room");
        }
    }
    // Whatever came before, the BASIC still answers. Its prompt settles first: a key that comes
    // while the BASIC talks to the sub-processor can be lost, which is not what this looks for.
    if (!basic.watch.broken()) {
        for (int frame = 0; frame < 2; frame++)
            basic.host->run_frame();
        basic.type_line("PRINT 12345");
        const bool answered = basic.run_to_prompt(frames_to_answer) && !basic.watch.broken();
        bool shown = false;
        for (const std::string& line : screen_lines(read_screen_codes(*basic.host->machine->io)))
            shown = shown || line.rfind(" 12345 ", 0) == 0;
        if (!answered || !shown)
            finding(basic, lines, lines.size(), "PRINT 12345 answers after them");
    }
    basic.host->machine->cpu->monitor = nullptr;
    return 0;
}
