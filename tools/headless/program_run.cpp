/*
 * Connects a program under test to the machine. DEBUG_PORT takes the place of the processor's
 * io_device, handles writes to two ports and passes the rest on. PROGRAM_RUN creates it on
 * request, and its before_frame loads the --load bytes and then sets PC, once.
 */
#include "program_run.h"

#include "cpu/z80.h"
#include "debug/ram_load.h"
#include "device/event.h"
#include "state/crc32.h"
#include "x07/machine.h"
#include "x07/memory.h"

// ports keeps the former device before the body replaces it; the destructor puts it back, so the
// machine has to outlive this object.
DEBUG_PORT::DEBUG_PORT(MACHINE& machine, std::FILE* out)
    : DEVICE(nullptr, nullptr), owner(machine), ports(machine.cpu->io_device), output(out) {
    owner.cpu->io_device = this;
}

DEBUG_PORT::~DEBUG_PORT() {
    owner.cpu->io_device = ports;
    if (output) std::fflush(output);
}

int32_t DEBUG_PORT::read_io8(int32_t port) {
    return ports->read_io8(port);
}

void DEBUG_PORT::write_io8(int32_t port, int32_t data) {
    uint8_t byte = uint8_t(data);
    // Only the low byte selects the port, so 0x1210 counts as 0x10.
    switch (port & 0xFF) {
    case debug_output_port:
        crc = crc32(&byte, 1, crc);
        ++count;
        if (output && std::fputc(byte, output) == EOF) failed = true;
        break;
    case debug_exit_port:
        // The first exit byte stands; later ones are ignored.
        if (exit_code < 0) {
            exit_code = byte;
            // The frame ends after this run of the processor; the run ends with it.
            owner.event->request_break();
        }
        break;
    default: ports->write_io8(port, data);
    }
}

PROGRAM_RUN::PROGRAM_RUN(MACHINE& m, const PROGRAM_OPTIONS& o, bool from_state)
    : machine(m), options(o), load_frame(o.load_frame ? *o.load_frame
                                         : from_state ? 0
                                                      : firmware_started_frame) {
    if (o.debug_port) port = std::make_unique<DEBUG_PORT>(m, stdout);
}

bool PROGRAM_RUN::before_frame(int frame, std::string& error) {
    // A frame past load_frame also triggers the load, and a failed load is not tried again.
    if (loaded || frame < load_frame) return true;
    loaded = true;
    for (const LOAD_REQUEST& load : options.loads)
        if (!load_into_ram(machine, load.address.value, load.bytes, error)) {
            error = "--load " + load.file + ": " + error;
            return false;
        }
    if (options.pc) {
        machine.cpu->PC = options.pc->value;
        // A processor waiting in HALT goes on from the new address.
        machine.cpu->halted = false;
    }
    return true;
}
