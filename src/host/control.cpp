/*
 * Turns text command lines into actions on the running machine and JSON answers. Lines wait in a
 * queue until poll takes them one by one and execute carries each out. A command that needs
 * emulated frames is stored in pending and its answer held back, and that stops the queue until
 * check_pending, called from later polls, finds the wait over. Elapsed time comes from the host's
 * frame counter, not from the number of polls. A wait for an address also holds a breakpoint, so
 * it has to end through finish_pc_wait, which removes it.
 */
#include "host/control.h"

#include "common/fileio.h"
#include "common/hex_number.h"
#include "common/trim.h"
#include "cpu/z80.h"
#include "debug/debugger.h"
#include "debug/ram_load.h"
#include "debug/registers.h"
#include "debug/symbols.h"
#include "host/host.h"
#include "host/input/key_table.h"
#include "x07/machine.h"
#include "x07/memory.h"
#include "x07/screen_text.h"

#include <cctype>
#include <cstdio>
#include <iterator>

namespace {

// The machine's keys by name for "key down" and "key up", as host key codes.
struct KEY_NAME {
    const char* name;
    int32_t code;
};
// Names must be in capitals here: key_code raises the case of the typed name but compares with
// these letters as they stand.
constexpr KEY_NAME key_names[] = {
    {"RETURN", 0x0D}, {"SPACE", 0x20}, {"SHIFT", 0x10}, {"CTRL", 0x11}, {"BREAK", 0x13},
    {"F1", 0x70},     {"F2", 0x71},    {"F3", 0x72},    {"F4", 0x73},   {"F5", 0x74},
    {"F6", 0x75},     {"LEFT", 0x25},  {"RIGHT", 0x27}, {"UP", 0x26},   {"DOWN", 0x28},
    {"HOME", 0x24},   {"INS", 0x2D},   {"DEL", 0x2E},   {"KANA", 0xF2}, {"GRAPH", 0x12},
};

// The longest file "load" reads: more cannot fit into RAM anyway.
constexpr std::size_t longest_load = 0x10000;
// The most bytes one "peek" answers.
constexpr uint32_t longest_peek = 0x10000;

// The first word and the rest after it.
std::string_view first_word(std::string_view& text) {
    // Both the word and the shortened text are views into the caller's line, so they are valid
    // only as long as that line is. "peek 4000 16" gives "peek" and leaves "4000 16"; a text of
    // blanks gives an empty word and an empty rest.
    text = trim(text);
    std::size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
        ++end;
    std::string_view word = text.substr(0, end);
    text = trim(text.substr(end));
    return word;
}

// Reads an unsigned decimal number within low to high. A sign, a blank or any other non-digit
// fails. value is overwritten while reading, so it means something only when the result is true.
bool count_of(std::string_view text, int64_t low, int64_t high, int64_t& value) {
    // Ten digits reach at most 9999999999, which int64_t holds easily, so the sum below cannot
    // overflow. Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10) return false;
    value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high;
}

// digits is a minimum width, not a limit: 0x3E with 4 gives "003E", while a larger value keeps all
// its digits. A 32-bit value needs at most 8, well within the buffer as long as digits stays below
// 16.
std::string hex_digits(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// fields is put in as it is, so it must already be valid JSON members without a leading comma;
// callers pass any free text in it through json_string first.
std::string ok(const std::string& command, const std::string& fields = "") {
    return "{\"ok\":true,\"command\":" + json_string(command) + (fields.empty() ? "" : ",") +
           fields + "}";
}

// command is empty when the error came up before a command word was known. Both texts are escaped,
// so messages may quote user input freely.
std::string failed(const std::string& command, const std::string& error) {
    return "{\"ok\":false,\"command\":" + json_string(command) +
           ",\"error\":" + json_string(error) + "}";
}

std::string registers_json(const Z80& cpu) {
    REGISTERS r = read_registers(cpu);
    const std::pair<const char*, uint32_t> words[] = {
        {"AF", r.AF},   {"BC", r.BC},   {"DE", r.DE}, {"HL", r.HL},   {"IX", r.IX},
        {"IY", r.IY},   {"SP", r.SP},   {"PC", r.PC}, {"AF'", r.AF_}, {"BC'", r.BC_},
        {"DE'", r.DE_}, {"HL'", r.HL_}, {"I", r.I},   {"R", r.R}};
    std::string j = "\"registers\":{";
    for (std::size_t i = 0; i < std::size(words); ++i)
        j += std::string(i ? "," : "") + json_string(words[i].first) + ":\"" +
             hex_digits(words[i].second, i < 12 ? 4 : 2) + "\"";
    return j + ",\"IM\":" + std::to_string(r.IM) + ",\"IFF1\":" + std::to_string(r.IFF1) +
           ",\"IFF2\":" + std::to_string(r.IFF2) + ",\"halted\":" + (r.halted ? "true" : "false") +
           "}";
}

std::string screen_json(HOST& host) {
    std::string j = "\"screen\":[";
    auto lines = screen_lines(host.machine->screen_codes());
    for (std::size_t i = 0; i < lines.size(); ++i)
        j += std::string(i ? "," : "") + json_string(lines[i]);
    return j + "]";
}

// Each screen line is searched by itself, so a text that runs over from one line into the next is
// not found. Case matters.
bool shows(HOST& host, const std::string& text) {
    for (const std::string& line : screen_lines(host.machine->screen_codes()))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Finds the host key code for a single character or a key name; an empty or unknown name gives
// nothing.
std::optional<int32_t> key_code(std::string_view name) {
    // One character is looked up in the table used for pasting, and only the code of its entry is
    // taken. The cast keeps characters above 0x7F from becoming negative indexes.
    if (name.size() == 1) {
        PASTE_KEY key = paste_key_table[uint8_t(name[0])];
        if (key.code) return key.code;
        return std::nullopt;
    }
    for (const KEY_NAME& k : key_names) {
        std::string_view candidate = k.name;
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::toupper(static_cast<unsigned char>(name[i])) == candidate[i];
        if (same) return k.code;
    }
    return std::nullopt;
}

// Hex bytes, with or without blanks between them: "3E01 D3 10".
bool parse_bytes(std::string_view text, std::vector<uint8_t>& bytes) {
    // Blanks are dropped before the digits are paired, so they may even split a byte: "3 E01"
    // gives 3E and 01.
    std::string digits;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        digits += c;
    }
    // An odd digit would leave half a byte, so the whole text is refused before anything is added
    // to bytes.
    if (digits.empty() || digits.size() % 2) return false;
    // The result is dereferenced unchecked because two characters already known to be hex digits
    // cannot exceed 0xFF.
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(uint8_t(*parse_hex(std::string_view(digits).substr(i, 2), 0xFF)));
    return true;
}

// A text of "type": \n stands for a line end, \\ for a backslash.
bool unescape(std::string_view text, std::string& out) {
    // out is filled as the text is read, so after a failure it holds the part before the bad
    // backslash and must not be used.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has none and
        // is an error.
        if (++i == text.size()) return false;
        if (text[i] == 'n')
            out += '\n';
        else if (text[i] == '\\')
            out += '\\';
        else
            return false;
    }
    return true;
}

} // namespace

std::string json_string(std::string_view text) {
    std::string out = "\"";
    // Going through unsigned char keeps bytes from 0x80 up out of the control character test,
    // where negative values would land. They are copied unchanged, so the text keeps its encoding.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            out += escape;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Holds just a reference: the target must outlive this object, its destructor included, since
// ending a wait there calls the target again.
CONTROL::CONTROL(CONTROL_TARGET& t) : target(t) {}

CONTROL::~CONTROL() {
    // A wait on the program's own debugger takes its breakpoint with it.
    if (pending && pending->kind == PENDING::pc) finish_pc_wait(false, "");
}

// Ends the wait while the old machine still exists, so call it before the machine is destroyed.
// Queued lines stay and run on the next machine.
std::vector<std::string> CONTROL::machine_replacing() {
    std::vector<std::string> answers;
    if (!pending) return answers;
    // A wait for an address has a breakpoint to take back, which finish_pc_wait does; the other
    // kinds leave nothing behind on the machine.
    if (pending->kind == PENDING::pc)
        answers.push_back(finish_pc_wait(false, "the machine was replaced"));
    else
        answers.push_back(failed(pending->command, "the machine was replaced"));
    pending.reset();
    // Makes the next poll take a new starting count, even if the new HOST happens to lie at the
    // old one's address.
    seen_host = nullptr;
    return answers;
}

// Nothing runs here; the line is looked at in a later poll.
void CONTROL::submit(std::string line) {
    queue.push_back(std::move(line));
}

int64_t CONTROL::frames_since_last_poll() {
    HOST* host = target.host();
    if (!host) return 0;
    // A new host has its own frame count, so the difference to the old one would be meaningless.
    // The first poll that sees it only notes the count and reports no frames.
    if (host != seen_host) {
        seen_host = host;
        seen_frames = host->frames();
        return 0;
    }
    int64_t passed = host->frames() - seen_frames;
    seen_frames = host->frames();
    return passed;
}

std::vector<std::string> CONTROL::poll() {
    std::vector<std::string> answers;
    // Done even with nothing pending, so that frames that passed while idle are not charged to the
    // next wait.
    int64_t passed = frames_since_last_poll();
    if (pending) {
        pending->frames_run += passed;
        // The wait is settled before the queue is looked at, so a command behind it can start in
        // this same poll, with no extra frame in between.
        if (auto answer = check_pending()) answers.push_back(*answer);
    }
    // Stops as soon as a command begins to wait, which keeps the answers in the order of the
    // lines.
    while (!pending && !queue.empty()) {
        std::string line = std::move(queue.front());
        queue.pop_front();
        // The size is taken after the line has left the queue, so the oldest lines are the ones
        // refused. With 100001 queued, the first is dropped with 100000 behind it and the second,
        // with 99999 behind it, runs.
        if (queue.size() >= most_waiting) {
            answers.push_back(failed("", "too many commands waiting; this one is dropped"));
            continue;
        }
        if (auto answer = execute(line)) answers.push_back(*answer);
    }
    return answers;
}

// Tests whether the current wait is over and gives its answer, or nothing if it goes on. Needs
// pending to be set. Besides poll, execute calls it right after starting a wait, so a condition
// that already holds is answered at once. frames_left stays the number asked for; frames_run
// counts up to it.
std::optional<std::string> CONTROL::check_pending() {
    PENDING& p = *pending;
    HOST* host = target.host();
    std::optional<std::string> answer;
    std::string frames = "\"frames\":" + std::to_string(p.frames_run);
    if (!host) {
        answer = failed(p.command, "the machine is gone");
    } else if (p.kind == PENDING::typing) {
        // Typing has no frame limit: it lasts until the target says it is done, whatever "timeout"
        // was set to.
        if (!target.typing()) answer = ok(p.command, frames);
    } else if (p.kind == PENDING::frames) {
        // Polls may be several frames apart, so more frames than asked for can have run; the
        // answer gives the real number. "run 0" is met at once.
        if (p.frames_run >= p.frames_left) answer = ok(p.command, frames);
    } else if (p.kind == PENDING::screen_text) {
        // The screen is tested before the limit, so a text that shows up on the last allowed frame
        // still counts as found.
        if (shows(*host, p.text))
            answer = ok(p.command, frames + "," + screen_json(*host));
        else if (p.frames_run >= p.frames_left)
            answer = failed(p.command, "'" + p.text + "' did not appear within " +
                                           std::to_string(p.frames_left) + " frames");
    } else {
        DEBUGGER* debugger = p.own_debugger ? own_debugger.get() : target.debugger();
        // A stop at some other address does not end the wait; it goes on until the limit.
        bool reached = debugger && debugger->stopped() && host->machine->cpu->PC == p.address;
        if (reached || p.frames_run >= p.frames_left || !debugger)
            answer = finish_pc_wait(reached, debugger ? "" : "the debugger went away");
        // finish_pc_wait has already cleared pending, so p no longer refers to a live object and
        // must not be used after this.
        return answer;
    }
    if (answer) pending.reset();
    return answer;
}

// Ends a wait for an address, successful or not, and clears pending. An empty error on failure
// means the frames ran out. The breakpoint or own debugger is removed in either case.
std::string CONTROL::finish_pc_wait(bool reached, const std::string& error) {
    // A copy, because the reset on the next line destroys the strings and numbers still needed
    // below.
    PENDING p = *pending;
    pending.reset();
    std::string answer;
    HOST* host = target.host();
    if (reached && host)
        answer = ok(p.command, "\"frames\":" + std::to_string(p.frames_run) + "," +
                                   registers_json(*host->machine->cpu));
    else
        answer = failed(p.command, !error.empty() ? error
                                                  : hex16(p.address) + " was not reached within " +
                                                        std::to_string(p.frames_left) + " frames");
    if (p.own_debugger) {
        // The machine goes on unwatched, from where it stopped.
        own_debugger.reset();
    } else if (DEBUGGER* debugger = target.debugger()) {
        // The user may have changed the program's breakpoints during the wait, so the remembered
        // index is used only if it is still in range and the entry there has the same address.
        // Otherwise the list is left alone.
        const auto& breaks = debugger->breakpoints();
        if (p.breakpoint >= 0 && p.breakpoint < int(breaks.size()) &&
            breaks[size_t(p.breakpoint)].address == p.address)
            debugger->remove_breakpoint(p.breakpoint);
    }
    return answer;
}

std::optional<std::string> CONTROL::execute(std::string_view line) {
    if (line.size() > longest_line) return failed("", "the line is too long");
    std::string_view rest = line;
    std::string command(first_word(rest));
    for (char& c : command)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    HOST* host = target.host();
    if (command.empty()) return failed("", "an empty line is no command");
    // Everything below except "quit" may use host without a check because of this line, "timeout"
    // included.
    if (!host && command != "quit") return failed(command, "the machine is not running");
    auto address_of = [&](std::string_view text) { return parse_address(text, target.symbols()); };
    std::string error;

    if (command == "type") {
        // The text as given, blanks included, after the one blank that ends the word.
        std::size_t word = line.find_first_not_of(" \t");
        // Works on line and not on rest, since first_word has already trimmed rest. In "type  HI"
        // the first blank ends the word and the text is " HI", with its second blank kept.
        std::size_t blank = line.find_first_of(" \t", word);
        std::string text;
        // With no blank after the word the text is empty, which unescape accepts and the next
        // check refuses.
        if (!unescape(blank == std::string_view::npos ? "" : line.substr(blank + 1), text))
            return failed(command, "type TEXT: \\n is a line end and \\\\ a backslash; no other "
                                   "character may follow a backslash");
        if (text.empty()) return failed(command, "type needs a text");
        if (!target.type(text, error)) return failed(command, error);
        pending = PENDING{PENDING::typing, command};
        return check_pending();
    }
    if (command == "key") {
        std::string_view direction = first_word(rest);
        // All of the rest is the name, so anything extra after it makes the key unknown. A blank
        // is trimmed away and has to be given as SPACE.
        std::optional<int32_t> code = key_code(rest);
        bool down = direction == "down";
        if ((!down && direction != "up") || !code)
            return failed(command, "key down NAME or key up NAME: a character, or RETURN SPACE "
                                   "SHIFT CTRL BREAK F1..F6 LEFT RIGHT UP DOWN HOME INS DEL KANA "
                                   "GRAPH");
        if (down)
            host->press_key(*code);
        else
            host->release_key(*code);
        // Answered without running a frame, and the key stays down until "key up". With no "run"
        // between the two, both can take effect in the same poll.
        return ok(command);
    }
    if (command == "run") {
        int64_t frames = 0;
        if (!count_of(rest, 0, 100000000, frames))
            return failed(command, "run N: a number of frames, 0 to 100000000");
        pending = PENDING{PENDING::frames, command, frames};
        return check_pending();
    }
    if (command == "timeout") {
        int64_t frames = 0;
        if (!count_of(rest, 1, 100000000, frames))
            return failed(command, "timeout N: frames a wait may take, 1 to 100000000");
        // The range check keeps the value within an int. It sets the limit for later "until-text"
        // and "until-pc" commands; "run" and "type" do not use it.
        timeout = int(frames);
        return ok(command, "\"timeout\":" + std::to_string(timeout));
    }
    if (command == "until-text") {
        if (rest.empty()) return failed(command, "until-text needs a text");
        pending = PENDING{PENDING::screen_text, command, timeout};
        // rest is trimmed, so blanks at either end of the wanted text are not part of the search.
        pending->text = std::string(rest);
        return check_pending();
    }
    if (command == "until-pc") {
        std::optional<uint16_t> address = address_of(rest);
        if (!address) return failed(command, "until-pc ADDR: a label, or hex 0 to FFFF");
        PENDING p{PENDING::pc, command, timeout};
        p.address = *address;
        BREAKPOINT b;
        b.address = *address;
        if (DEBUGGER* debugger = target.debugger()) {
            debugger->add_breakpoint(b);
            // The index of the breakpoint just added, taken as the last in the list;
            // finish_pc_wait needs it to find the entry again.
            p.breakpoint = int(debugger->breakpoints().size()) - 1;
        } else {
            // Checked before an own debugger is made and before pending is set, so a refusal
            // leaves no wait and no breakpoint.
            if (host->machine->cpu->monitor)
                return failed(command, "another debugger watches the processor");
            own_debugger = std::make_unique<DEBUGGER>(*host->machine);
            own_debugger->add_breakpoint(b);
            p.own_debugger = true;
        }
        // Set only once the breakpoint is in place. If the program's debugger already stands at
        // the address, the check that follows answers straight away.
        pending = p;
        return check_pending();
    }
    if (command == "peek") {
        std::string_view where = first_word(rest);
        std::optional<uint16_t> address = address_of(where);
        // Stays 1 when no count is given; the count is decimal although the address is hex, so
        // "peek 4000 16" reads sixteen bytes.
        int64_t count = 1;
        if (!address || (!rest.empty() && !count_of(rest, 1, longest_peek, count)))
            return failed(command, "peek ADDR [COUNT]: a label or hex address, 1 to 65536 bytes");
        // The memory map's reads have no side effects.
        std::string bytes;
        for (int64_t i = 0; i < count; ++i)
            bytes += hex_digits(uint8_t(host->machine->memory->read_memory8(*address + int(i))), 2);
        return ok(command,
                  "\"address\":\"" + hex_digits(*address, 4) + "\",\"bytes\":\"" + bytes + "\"");
    }
    if (command == "poke") {
        std::string_view where = first_word(rest);
        std::optional<uint16_t> address = address_of(where);
        std::vector<uint8_t> bytes;
        // All bytes are parsed before the first is written, so a bad digit changes no memory.
        // Addresses wrap at the top: two bytes at FFFF go to FFFF and 0000.
        if (!address || !parse_bytes(rest, bytes) || bytes.size() > 0x10000)
            return failed(command, "poke ADDR HEXBYTES: a label or hex address, then bytes in hex");
        // Where the processor's writes would go: ROM stays as it is.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            host->machine->memory->write_memory8(uint16_t(*address + i), bytes[i]);
        // The count is the number of bytes given, including those aimed at ROM.
        return ok(command, "\"address\":\"" + hex_digits(*address, 4) +
                               "\",\"count\":" + std::to_string(bytes.size()));
    }
    if (command == "registers") {
        Z80& cpu = *host->machine->cpu;
        // Changes are collected first and applied after the whole line has been read, so an error
        // in a later item leaves every register as it was.
        std::vector<std::pair<REGISTER, uint16_t>> changes;
        while (!rest.empty()) {
            std::string_view item = first_word(rest);
            std::size_t equals = item.find('=');
            std::optional<REGISTER> reg = equals == std::string_view::npos
                                              ? std::nullopt
                                              : find_register(item.substr(0, equals));
            std::optional<uint32_t> value;
            // The limit follows the register's width: A=3E is accepted, A=100 is not.
            if (reg)
                value = parse_hex(item.substr(equals + 1), is_byte_register(*reg) ? 0xFF : 0xFFFF);
            if (!reg || !value)
                return failed(command, "registers [REG=VALUE ...]: a register name, = and a hex "
                                       "value, such as PC=4000 A=3E ('" +
                                           std::string(item) + "')");
            changes.push_back({*reg, uint16_t(*value)});
        }
        // Applied from left to right, so the last value wins when a register is named twice.
        for (auto [reg, value] : changes)
            set_register(cpu, reg, value);
        // Any change wakes a halted processor, so that it goes on from the new values; a plain
        // "registers" leaves the halt as it is.
        if (!changes.empty()) cpu.halted = false;
        return ok(command, registers_json(cpu));
    }
    if (command == "screen") {
        if (!rest.empty()) return failed(command, "screen takes nothing after it");
        return ok(command, screen_json(*host));
    }
    if (command == "screenshot") {
        // Only the first word is the file, because a scale may follow; unlike in "load" or
        // "save-state", the name cannot contain blanks.
        std::string path(first_word(rest));
        int64_t scale = 4;
        if (path.empty() || (!rest.empty() && !count_of(rest, 1, 64, scale)))
            return failed(command, "screenshot FILE [SCALE]: a PNG file, dots of 1 to 64 pixels");
        if (!target.screenshot(path, int(scale), error)) return failed(command, error);
        return ok(command, "\"file\":" + json_string(path));
    }
    if (command == "load") {
        std::size_t at = rest.rfind('@');
        std::optional<uint16_t> address;
        if (at != std::string_view::npos && at > 0) address = address_of(rest.substr(at + 1));
        if (!address) return failed(command, "load FILE@ADDR: a file, @, a label or hex address");
        std::string path(rest.substr(0, at));
        std::vector<uint8_t> bytes;
        if (!read_file_bytes(path, longest_load, bytes))
            return failed(command, "cannot read " + path);
        if (!load_into_ram(*host->machine, *address, bytes, error))
            return failed(command, path + ": " + error);
        return ok(command, "\"address\":\"" + hex_digits(*address, 4) +
                               "\",\"count\":" + std::to_string(bytes.size()));
    }
    if (command == "save-state" || command == "load-state") {
        std::string path(rest);
        if (path.empty()) return failed(command, command + " FILE");
        if (command == "save-state") {
            if (!target.save_state(path, error)) return failed(command, error);
            return ok(command, "\"file\":" + json_string(path));
        }
        // Notes come with a successful load and are passed on in the answer as a list, which is
        // empty when there are none.
        std::vector<std::string> notes;
        if (!target.load_state(path, error, notes)) return failed(command, error);
        std::string list;
        for (const std::string& note : notes)
            list += (list.empty() ? "" : ",") + json_string(note);
        return ok(command, "\"file\":" + json_string(path) + ",\"notes\":[" + list + "]");
    }
    if (command == "tape") {
        std::string_view what = first_word(rest);
        std::string path(rest);
        bool done = false;
        // A path after "close" is refused, as is a missing one after "play" or "rec". These words
        // must be in small letters; only the command word itself is taken in either case.
        if (what == "close" && path.empty())
            done = target.close_tape(error);
        else if ((what == "play" || what == "rec") && !path.empty())
            done = what == "play" ? target.play_tape(path, error) : target.rec_tape(path, error);
        else
            return failed(command, "tape play FILE, tape rec FILE or tape close");
        if (!done) return failed(command, error);
        return ok(command, "\"tape\":" + json_string(std::string(what)));
    }
    if (command == "quit") {
        if (!rest.empty()) return failed(command, "quit takes nothing after it");
        target.quit();
        return ok(command);
    }
    // Reached when no branch above took the command; the list in the message is written by hand
    // and has to be extended with each new command.
    return failed(command, "unknown command '" + command +
                               "' (type, key, run, until-text, until-pc, timeout, peek, poke, "
                               "registers, screen, screenshot, load, save-state, load-state, "
                               "tape, quit)");
}
