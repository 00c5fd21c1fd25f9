#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DEBUGGER;
class MACHINE;
class SYMBOLS;
struct PROGRAM_OPTIONS;

// The debugger's part of a run: --break stops it, and so do --success-at and --failure-at;
// --trace writes every instruction executed, --dump-memory the address space at the end. The
// symbols name the addresses in the trace and the report.
class DEBUG_RUN {
  public:
    DEBUG_RUN();
    DEBUG_RUN(const DEBUG_RUN&) = delete;
    DEBUG_RUN& operator=(const DEBUG_RUN&) = delete;
    ~DEBUG_RUN();

    // Attaches a debugger when breakpoints or a trace are asked for; false with a message when
    // the trace file cannot be opened.
    bool start(MACHINE& machine, const PROGRAM_OPTIONS& options, const SYMBOLS& symbols,
               const std::optional<std::string>& trace_file, std::string& error);

    // A breakpoint has ended the run.
    bool stopped() const;
    // What ended it: a --break, a --success-at or a --failure-at address.
    enum class ROLE { brk, success, failure };
    ROLE stop_role() const;
    // "success address 0x4010 (done)", for the verdict.
    std::string stop_place() const;
    // After the run: what stopped it, the registers and the next instructions, for standard
    // output; empty when no breakpoint was reached.
    std::string stop_report() const;
    // Lets go of the machine and closes the trace; false with a message when the trace could
    // not be written completely.
    bool finish(std::string& error);

  private:
    std::unique_ptr<DEBUGGER> debugger;
    std::vector<ROLE> roles; // of each breakpoint
    std::FILE* trace = nullptr;
    std::string trace_path;
    bool trace_failed = false;
};

// The 64 KB the processor reads, written to a file; false with a message on failure.
bool dump_memory(MACHINE& machine, const std::string& path, std::string& error);
