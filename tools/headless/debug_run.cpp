#include "debug_run.h"

#include "cpu/z80.h"
#include "debug/debugger.h"
#include "debug/registers.h"
#include "debug/trace_ring.h"
#include "x07/machine.h"
#include "x07/memory.h"

#include <cerrno>
#include <cstring>

namespace {
// Instructions listed after the one a breakpoint stopped at.
constexpr int report_lines = 8;
} // namespace

DEBUG_RUN::DEBUG_RUN() = default;

bool DEBUG_RUN::start(MACHINE& machine, const std::vector<uint16_t>& breaks,
                      const std::optional<std::string>& trace_file, std::string& error) {
    if (breaks.empty() && !trace_file) return true;
    debugger = std::make_unique<DEBUGGER>(machine);
    for (uint16_t address : breaks) {
        BREAKPOINT b;
        b.address = address;
        debugger->add_breakpoint(b);
    }
    if (trace_file) {
        trace_path = *trace_file;
        trace = std::fopen(trace_path.c_str(), "wb");
        if (!trace) {
            error = "cannot write " + trace_path + ": " + std::strerror(errno);
            return false;
        }
        debugger->set_trace_sink([this](const TRACE_ENTRY& entry) {
            if (trace_failed) return;
            std::string line = format_trace_line(entry);
            line += '\n';
            if (std::fwrite(line.data(), 1, line.size(), trace) != line.size()) trace_failed = true;
        });
    }
    return true;
}

DEBUG_RUN::~DEBUG_RUN() {
    debugger.reset();
    if (trace) std::fclose(trace);
}

bool DEBUG_RUN::stopped() const {
    return debugger && debugger->stopped();
}

std::string DEBUG_RUN::stop_report() const {
    if (!stopped()) return "";
    const Z80& cpu = *debugger->machine.cpu;
    std::string text = debugger->last_stop().text() + "\n";
    text += "PC=" + hex16(cpu.PC) + " " + format_registers(read_registers(cpu)) + "\n";
    uint16_t address = cpu.PC;
    for (int i = 0; i < report_lines; ++i) {
        TRACE_ENTRY entry;
        entry.address = address;
        take_instruction_bytes(entry, [this](uint16_t a) { return debugger->peek(a); });
        std::string line = format_listing_line(entry);
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
        address = uint16_t(address + debugger->instruction_at(address).length);
    }
    return text;
}

bool DEBUG_RUN::finish(std::string& error) {
    debugger.reset();
    if (!trace) return true;
    bool ok = !trace_failed && std::fflush(trace) == 0;
    if (std::fclose(trace) != 0) ok = false;
    trace = nullptr;
    if (!ok) error = "cannot write " + trace_path + ": " + std::strerror(errno);
    return ok;
}

bool dump_memory(MACHINE& machine, const std::string& path, std::string& error) {
    // The memory map's reads have no side effects.
    std::vector<uint8_t> bytes(0x10000);
    for (uint32_t a = 0; a < bytes.size(); ++a)
        bytes[a] = uint8_t(machine.memory->read_memory8(int32_t(a)));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
    return ok;
}
