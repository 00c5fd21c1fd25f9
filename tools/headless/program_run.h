#pragma once

#include "program_options.h"

#include "device/device.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class MACHINE;

// Stands between the processor and the machine's ports while --debug-port is given: a byte
// written to debug_output_port goes to standard output, one written to debug_exit_port ends the
// run; every other access goes to the machine's ports as before.
class DEBUG_PORT : public DEVICE {
  public:
    DEBUG_PORT(MACHINE& machine, std::FILE* output);
    DEBUG_PORT(const DEBUG_PORT&) = delete;
    DEBUG_PORT& operator=(const DEBUG_PORT&) = delete;
    // Gives the processor its ports back.
    ~DEBUG_PORT() override;

    int32_t read_io8(int32_t port) override;
    void write_io8(int32_t port, int32_t data) override;

    bool exited() const { return exit_code >= 0; }
    int exit_value() const { return exit_code; } // the byte written, -1 while running
    uint32_t output_crc() const { return crc; }
    uint64_t output_bytes() const { return count; }
    bool output_failed() const { return failed; }

  private:
    MACHINE& owner;
    DEVICE* ports;
    std::FILE* output;
    int exit_code = -1;
    uint32_t crc = 0;
    uint64_t count = 0;
    bool failed = false;
};

// The program-under-test part of a run: the debug port, and the --load and --pc at their frame.
class PROGRAM_RUN {
  public:
    // Puts the debug port in place when it is asked for.
    PROGRAM_RUN(MACHINE& machine, const PROGRAM_OPTIONS& options, bool from_state);
    // Before each frame, counted from 0: the loads and the new PC once their frame has come.
    // False with a message when a load fails.
    bool before_frame(int frame, std::string& error);
    const DEBUG_PORT* debug_port() const { return port.get(); }
    // Ends the debug port: the processor has its ports back.
    void finish() { port.reset(); }

  private:
    MACHINE& machine;
    const PROGRAM_OPTIONS& options;
    int load_frame;
    bool loaded = false;
    std::unique_ptr<DEBUG_PORT> port;
};
