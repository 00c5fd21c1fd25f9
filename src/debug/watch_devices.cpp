/*
 * Passes each memory or port access on to the real device, then tells the sink if the map marks
 * that address for that direction. The access comes first, so a read can report the value it
 * obtained and a write has already been handed on when the sink is called.
 */
#include "debug/watch_devices.h"

int32_t WATCHING_MEMORY::read_memory8(int32_t address) {
    int32_t value = memory->read_memory8(address);
    // The mask keeps the index within the 65536 entries of the map, whatever higher bits the
    // address has.
    if (map[address & 0xFFFF] & watch_read)
        sink->accessed(WATCHPOINT::SPACE::memory, false, uint16_t(address), uint8_t(value));
    return value;
}

void WATCHING_MEMORY::write_memory8(int32_t address, int32_t data) {
    memory->write_memory8(address, data);
    if (map[address & 0xFFFF] & watch_write)
        sink->accessed(WATCHPOINT::SPACE::memory, true, uint16_t(address), uint8_t(data));
}

int32_t WATCHING_MEMORY::read_memory16(int32_t address) {
    // A word is forwarded as one access but reported by byte, low byte first, each against its own
    // map entry. Reading 0x1234 at 0x8000 can report 0x34 there and 0x12 at 0x8001; after 0xFFFF
    // the second byte belongs to address 0.
    int32_t value = memory->read_memory16(address);
    if (map[address & 0xFFFF] & watch_read)
        sink->accessed(WATCHPOINT::SPACE::memory, false, uint16_t(address), uint8_t(value));
    if (map[(address + 1) & 0xFFFF] & watch_read)
        sink->accessed(WATCHPOINT::SPACE::memory, false, uint16_t(address + 1),
                       uint8_t(value >> 8));
    return value;
}

void WATCHING_MEMORY::write_memory16(int32_t address, int32_t data) {
    memory->write_memory16(address, data);
    if (map[address & 0xFFFF] & watch_write)
        sink->accessed(WATCHPOINT::SPACE::memory, true, uint16_t(address), uint8_t(data));
    // Tested independently of the first byte, so a watch on just the upper address is noticed too.
    if (map[(address + 1) & 0xFFFF] & watch_write)
        sink->accessed(WATCHPOINT::SPACE::memory, true, uint16_t(address + 1), uint8_t(data >> 8));
}

int32_t WATCHING_PORTS::read_io8(int32_t port) {
    int32_t value = io->read_io8(port);
    // The map goes by the low byte of the port, but the sink receives the port's full 16 bits.
    if (map[port & 0xFF] & watch_read)
        sink->accessed(WATCHPOINT::SPACE::port, false, uint16_t(port), uint8_t(value));
    return value;
}

void WATCHING_PORTS::write_io8(int32_t port, int32_t data) {
    io->write_io8(port, data);
    if (map[port & 0xFF] & watch_write)
        sink->accessed(WATCHPOINT::SPACE::port, true, uint16_t(port), uint8_t(data));
}
