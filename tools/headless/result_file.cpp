/*
 * Gathers the end state of a run into a RUN_REPORT and turns that into JSON text. report_machine
 * reads the live machine and the debug port, so it has to run before either is taken down;
 * result_json needs nothing but the report, the exit status and the list of outputs. The CRC-32
 * values of those outputs can be had from file_crc, which reads a file piece by piece.
 */
#include "result_file.h"

#include "program_run.h"

#include "cpu/z80.h"
#include "device/event.h"
#include "host/control.h"
#include "state/crc32.h"
#include "x07/machine.h"
#include "x07/memory.h"
#include "x07/screen_text.h"

#include <cstdio>
#include <fstream>

namespace {

// The quotes belong to the result, since JSON has no hexadecimal numbers: hex(0x1F, 4) gives
// "001F" with its quotes. The digits are a minimum width filled with zeros; eight digits, two
// quotes and the final zero fit the 16 bytes.
std::string hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "\"%0*X\"", digits, value);
    return text;
}

// Base clocks run in the frame in progress when a break cut it short.
uint64_t clocks_into_frame(const EVENT& event) {
    // A negative line means that no frame is in progress, so there is nothing to add.
    if (event.frame_line < 0) return 0;
    uint64_t clocks = 0;
    for (int line = 0; line < event.frame_line; ++line)
        clocks += uint64_t(event.line_clocks[line]);
    // The processor's part of the step the break cut short, in base clocks.
    uint64_t step = uint64_t(event.resume_elapsed) >> event.speed_shift;
    // Whole lines, then the used part of the current line, then the step. With lines of 200
    // clocks, frame_line 2, line_left 50, resume_elapsed 16 and speed_shift 1 this is 400 + 150 +
    // 8 = 558.
    return clocks + uint64_t(event.line_clocks[event.frame_line] - event.line_left) + step;
}

} // namespace

RUN_REPORT report_machine(MACHINE& machine, int64_t frames, const DEBUG_PORT* debug_port) {
    RUN_REPORT r;
    r.frames = frames;
    uint64_t per_frame = 0;
    for (int32_t clocks : machine.event->line_clocks)
        per_frame += uint64_t(clocks);
    bool cut_short = machine.event->frame_line >= 0;
    // The frames passed in include one cut short by a break, which must not count as a whole one:
    // 3 frames with the last cut short give 2 * per_frame plus the clocks into the third.
    r.clocks =
        uint64_t(frames - (cut_short ? 1 : 0)) * per_frame + clocks_into_frame(*machine.event);
    r.registers = read_registers(*machine.cpu);
    r.screen_text = screen_lines(machine.screen_codes());
    r.screen_crc = machine.display_checksum();
    const MEMORY& m = *machine.memory;
    // The inner CRC of the main RAM is the starting value of the outer one, so the result is that
    // of both memories laid end to end.
    r.ram_crc = crc32(m.second_ram, sizeof m.second_ram, crc32(m.main_ram, sizeof m.main_ram));
    for (const auto& [name, crc] : machine.image_checksums())
        r.images.push_back({name, crc});
    if (debug_port) {
        r.debug_port = true;
        r.debug_exit = debug_port->exit_value();
        r.debug_bytes = debug_port->output_bytes();
        r.debug_crc = debug_port->output_crc();
    }
    return r;
}

std::string result_json(const RUN_REPORT& r, int status,
                        const std::vector<REPORTED_OUTPUT>& outputs) {
    std::string j = "{\n";
    j += "  \"ended\": " + json_string(r.ended) + ",\n";
    j += "  \"reason\": " + json_string(r.reason) + ",\n";
    j += "  \"exit_status\": " + std::to_string(status) + ",\n";
    j += "  \"frames\": " + std::to_string(r.frames) + ",\n";
    j += "  \"clocks\": " + std::to_string(r.clocks) + ",\n";
    const REGISTERS& g = r.registers;
    const std::pair<const char*, uint32_t> words[] = {
        {"AF", g.AF},   {"BC", g.BC},   {"DE", g.DE}, {"HL", g.HL},   {"IX", g.IX},
        {"IY", g.IY},   {"SP", g.SP},   {"PC", g.PC}, {"AF'", g.AF_}, {"BC'", g.BC_},
        {"DE'", g.DE_}, {"HL'", g.HL_}, {"I", g.I},   {"R", g.R}};
    j += "  \"registers\": {";
    for (std::size_t i = 0; i < std::size(words); ++i)
        j += std::string(i ? ", " : "") + json_string(words[i].first) + ": " +
             hex(words[i].second, i < 12 ? 4 : 2);
    j += ", \"IM\": " + std::to_string(g.IM) + ", \"IFF1\": " + std::to_string(g.IFF1) +
         ", \"IFF2\": " + std::to_string(g.IFF2) +
         ", \"halted\": " + (g.halted ? "true" : "false") + "},\n";
    j += "  \"screen_text\": [";
    for (std::size_t i = 0; i < r.screen_text.size(); ++i)
        j += std::string(i ? ", " : "") + json_string(r.screen_text[i]);
    j += "],\n";
    j += "  \"screen_crc32\": " + hex(r.screen_crc, 8) + ",\n";
    j += "  \"ram_crc32\": " + hex(r.ram_crc, 8) + ",\n";
    j += "  \"images_crc32\": {";
    for (std::size_t i = 0; i < r.images.size(); ++i)
        j += std::string(i ? ", " : "") + json_string(r.images[i].first) + ": " +
             hex(r.images[i].second, 8);
    j += "},\n";
    j += "  \"outputs\": {";
    for (std::size_t i = 0; i < outputs.size(); ++i)
        j += std::string(i ? ", " : "") + json_string(outputs[i].flag) +
             ": {\"file\": " + json_string(outputs[i].name) +
             ", \"crc32\": " + hex(outputs[i].crc, 8) + "}";
    j += "},\n";
    j += "  \"debug_port\": ";
    if (r.debug_port)
        j += "{\"exit\": " +
             (r.debug_exit < 0 ? std::string("null") : std::to_string(r.debug_exit)) +
             ", \"bytes\": " + std::to_string(r.debug_bytes) +
             ", \"crc32\": " + hex(r.debug_crc, 8) + "}\n";
    else
        j += "null\n";
    return j + "}\n";
}

bool file_crc(const std::string& path, uint32_t& crc) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    crc = 0;
    char buffer[65536];
    // The last read is usually short and fails, but its bytes still count: 70000 bytes come as
    // 65536 and then 4464. The next read gets none and ends the loop. An empty file leaves the CRC
    // at 0.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        crc = crc32(reinterpret_cast<const uint8_t*>(buffer), std::size_t(in.gcount()), crc);
    // Reaching the end also sets the stream's fail state, so bad() is what tells a read error from
    // a normal end.
    return !in.bad();
}
