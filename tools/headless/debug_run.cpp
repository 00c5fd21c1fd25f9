/*
 * Attaches a debugger to a run when breakpoints or a trace are asked for, tells afterwards what
 * stopped the run, and can write the processor's address space to a file. start sets the
 * breakpoints and the trace sink; the queries about the stop read the debugger, so they must come
 * before finish, which lets it go and closes the trace. Without a debugger the queries report no
 * stop.
 */
#include "debug_run.h"

#include "program_options.h"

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

// Defined here because the header only declares DEBUGGER, and unique_ptr needs the complete type
// to delete it.
DEBUG_RUN::DEBUG_RUN() = default;

bool DEBUG_RUN::start(MACHINE& machine, const PROGRAM_OPTIONS& o, const SYMBOLS& symbols,
                      const std::optional<std::string>& trace_file, std::string& error) {
    if (o.breaks.empty() && o.success_at.empty() && o.failure_at.empty() && !trace_file)
        return true;
    debugger = std::make_unique<DEBUGGER>(machine);
    debugger->symbols = symbols;
    // roles grows in step with the breakpoints, since stop_role looks up the stop's index in it:
    // one --break and one --success-at give {brk, success}, and a stop with index 1 is a success.
    auto add = [this](const std::vector<ADDRESS_ARGUMENT>& addresses, ROLE role) {
        for (const ADDRESS_ARGUMENT& a : addresses) {
            BREAKPOINT b;
            b.address = a.value;
            debugger->add_breakpoint(b);
            roles.push_back(role);
        }
    };
    add(o.breaks, ROLE::brk);
    add(o.success_at, ROLE::success);
    add(o.failure_at, ROLE::failure);
    if (trace_file) {
        trace_path = *trace_file;
        trace = std::fopen(trace_path.c_str(), "wb");
        if (!trace) {
            error = "cannot write " + trace_path + ": " + std::strerror(errno);
            return false;
        }
        debugger->set_trace_sink([this](const TRACE_ENTRY& entry) {
            // After one short write the remaining entries are dropped, and finish reports the
            // failure.
            if (trace_failed) return;
            std::string line = format_trace_line(entry, &debugger->symbols);
            line += '\n';
            if (std::fwrite(line.data(), 1, line.size(), trace) != line.size()) trace_failed = true;
        });
    }
    return true;
}

DEBUG_RUN::~DEBUG_RUN() {
    // The sink writes to trace, so the debugger goes before the file is closed.
    debugger.reset();
    if (trace) std::fclose(trace);
}

bool DEBUG_RUN::stopped() const {
    return debugger && debugger->stopped();
}

DEBUG_RUN::ROLE DEBUG_RUN::stop_role() const {
    int index = stopped() ? debugger->last_stop().index : -1;
    // A stop whose index matches no entry in roles counts as brk.
    return index >= 0 && index < int(roles.size()) ? roles[size_t(index)] : ROLE::brk;
}

std::string DEBUG_RUN::stop_place() const {
    if (!stopped()) return "";
    uint16_t pc = debugger->last_stop().pc;
    std::string name = debugger->symbols.describe(pc);
    ROLE role = stop_role();
    return std::string(role == ROLE::failure   ? "failure address "
                       : role == ROLE::success ? "success address "
                                               : "--break address ") +
           hex16(pc) + (name.empty() ? "" : " (" + name + ")");
}

std::string DEBUG_RUN::stop_report() const {
    if (!stopped()) return "";
    const Z80& cpu = *debugger->machine.cpu;
    const SYMBOLS* symbols = &debugger->symbols;
    std::string text = debugger->last_stop().text(symbols) + "\n";
    text += "PC=" + hex16(cpu.PC) + " " + format_registers(read_registers(cpu)) + "\n";
    uint16_t address = cpu.PC;
    for (int i = 0; i < report_lines; ++i) {
        TRACE_ENTRY entry;
        entry.address = address;
        take_instruction_bytes(entry, [this](uint16_t a) { return debugger->peek(a); });
        std::string line = format_listing_line(entry, symbols);
        line.erase(line.find_last_not_of(' ') + 1);
        text += label_line(address, symbols) + line + "\n";
        // Addresses wrap at 64 KB: a two-byte instruction at 0xFFFF is followed by the one at
        // 0x0001.
        address = uint16_t(address + debugger->instruction_at(address).length);
    }
    return text;
}

bool DEBUG_RUN::finish(std::string& error) {
    debugger.reset();
    if (!trace) return true;
    bool ok = !trace_failed && std::fflush(trace) == 0;
    // fclose releases the stream even when it fails, so trace is cleared either way and the
    // destructor does not close it again.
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
    // Buffered bytes may reach the disk only at the close, so a failure there counts as a failed
    // write.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
    return ok;
}
