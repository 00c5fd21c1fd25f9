#pragma once

#include "debug/breakpoints.h"
#include "device/device.h"

#include <cstdint>

// Told of every access that falls on a watched address or port.
class ACCESS_SINK {
  public:
    virtual ~ACCESS_SINK() = default;
    virtual void accessed(WATCHPOINT::SPACE space, bool write, uint16_t address, uint8_t value) = 0;
};

// Bits of the watch maps.
inline constexpr uint8_t watch_read = 0x01;
inline constexpr uint8_t watch_write = 0x02;

// Stands in for the processor's memory device while memory watchpoints exist: forwards every
// access and reports those on watched addresses. It offers no page tables, so the processor
// calls it for every access.
class WATCHING_MEMORY : public DEVICE {
  public:
    WATCHING_MEMORY(DEVICE* memory, const uint8_t* map, ACCESS_SINK* sink)
        : DEVICE(nullptr, nullptr), memory(memory), map(map), sink(sink) {}

    int32_t read_memory8(int32_t address) override;
    void write_memory8(int32_t address, int32_t data) override;
    int32_t read_memory16(int32_t address) override;
    void write_memory16(int32_t address, int32_t data) override;

    DEVICE* const memory;

  private:
    const uint8_t* map; // 65536 entries
    ACCESS_SINK* sink;
};

// Stands in for the processor's I/O device while port watchpoints exist. Only the port
// accesses pass through it: the I/O device stays the interrupt device, and the devices that
// signal the processor keep doing so directly.
class WATCHING_PORTS : public DEVICE {
  public:
    WATCHING_PORTS(DEVICE* io, const uint8_t* map, ACCESS_SINK* sink)
        : DEVICE(nullptr, nullptr), io(io), map(map), sink(sink) {}

    int32_t read_io8(int32_t port) override;
    void write_io8(int32_t port, int32_t data) override;

    DEVICE* const io;

  private:
    const uint8_t* map; // 256 entries, by the low byte of the port
    ACCESS_SINK* sink;
};
