#pragma once

#include <cstdint>

class MACHINE_BASE;
class HOST_SERVICES;

// Direct access to memory that has no side effects, which the processor may use instead of the
// memory operations: 32 pages of 2 KB, each with a pointer for its reads and one for its writes
// (writes that must vanish go to a page of their own, a sink). The two tables belong to the
// device, which keeps them current whenever its map changes.
struct MEMORY_PAGES {
    static constexpr int shift = 11;
    static constexpr int size = 1 << shift;
    static constexpr int count = 32;
    uint8_t* const* read = nullptr;  // count entries
    uint8_t* const* write = nullptr; // count entries
};

// Base of every emulated component. Every operation has a harmless default: reads answer 0xFF,
// writes and notifications do nothing. Addresses, ports and data travel as 32-bit signed integers
// of which a byte is the low 8 bits.
class DEVICE {
  public:
    // Appends the device to the machine's device list and numbers it in creation order.
    DEVICE(MACHINE_BASE* machine, HOST_SERVICES* host);
    DEVICE(const DEVICE&) = delete;
    DEVICE& operator=(const DEVICE&) = delete;
    virtual ~DEVICE() = default;

    virtual void initialize() {}
    virtual void release() {}
    virtual void apply_config() {}
    virtual void reset() {}

    virtual void write_memory8(int32_t /*address*/, int32_t /*data*/) {}
    virtual int32_t read_memory8(int32_t /*address*/) { return 0xFF; }
    // Low byte first.
    virtual void write_memory16(int32_t address, int32_t data);
    // High byte (address + 1) read first.
    virtual int32_t read_memory16(int32_t address);
    // The page tables of the device's memory, or none (the default): then every access goes
    // through the operations above. Only memory whose reads and writes do nothing else may offer
    // them.
    virtual MEMORY_PAGES memory_pages() { return {}; }
    virtual void write_io8(int32_t /*port*/, int32_t /*data*/) {}
    virtual int32_t read_io8(int32_t /*port*/) { return 0xFF; }

    // A line signal is asserted when data AND mask is non-zero; a value signal carries it.
    virtual void write_signal(int32_t /*id*/, int32_t /*data*/, int32_t /*mask*/) {}
    virtual int32_t acknowledge_interrupt() { return 0xFF; }
    virtual void notify_reti() {}

    virtual void run(int32_t /*clocks*/) {}
    virtual int32_t elapsed_clocks() { return 0; }
    // Adds count samples into the buffer.
    virtual int32_t mix_sound(int32_t* /*buffer*/, int32_t /*count*/) { return 0; }
    // late is 0 when on time, -n when n base clocks late.
    virtual void on_event(int32_t /*event_id*/, int32_t /*late*/) {}
    virtual void on_frame() {}
    virtual void on_line(int32_t /*line*/, int32_t /*clocks*/) {}

    MACHINE_BASE* const machine;
    HOST_SERVICES* const host;
    DEVICE* prev_device = nullptr;
    DEVICE* next_device = nullptr;
    int32_t device_id = 0;
};
