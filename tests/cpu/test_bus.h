/*
 * Lets a test run a processor one instruction at a time and see what it did to the outside.
 * TEST_CPU connects the processor's memory, I/O and interrupt devices to one TEST_BUS. A test
 * places code in ram, sets registers, calls step(), then compares registers, ram, the log and the
 * counters. The on_ functions let it act in the middle of a port or interrupt operation.
 */
#pragma once

#include "cpu/z80.h"
#include "device/device.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

// 64 KB of RAM and an I/O space for one processor, recording every bus operation in order. With
// offer_pages set the RAM also offers page tables, and only the port operations are recorded.
class TEST_BUS : public DEVICE {
  public:
    // A word access is one entry of its own kind, not two byte entries, so tests can tell the two
    // apart.
    enum KIND { READ8, WRITE8, READ16, WRITE16, IN, OUT };
    struct ACCESS {
        KIND kind;
        int32_t address;
        int32_t value;
        bool operator==(const ACCESS&) const = default;
    };

    TEST_BUS() : DEVICE(nullptr, nullptr) {
        // The tables point into this object's own ram, so both ways of access see the same bytes;
        // a copied bus would still point at the original's.
        for (int i = 0; i < MEMORY_PAGES::count; ++i)
            pages[i] = ram + i * MEMORY_PAGES::size;
    }

    MEMORY_PAGES memory_pages() override {
        return offer_pages ? MEMORY_PAGES{pages, pages} : MEMORY_PAGES{};
    }

    int32_t read_memory8(int32_t address) override {
        int32_t value = ram[address & 0xFFFF];
        log.push_back({READ8, address, value});
        return value;
    }
    void write_memory8(int32_t address, int32_t data) override {
        log.push_back({WRITE8, address, data});
        ram[address & 0xFFFF] = uint8_t(data);
    }
    // Low byte first. The second address wraps, so a word at FFFF takes its high byte from 0000.
    int32_t read_memory16(int32_t address) override {
        int32_t value = ram[(address + 1) & 0xFFFF] << 8 | ram[address & 0xFFFF];
        log.push_back({READ16, address, value});
        return value;
    }
    void write_memory16(int32_t address, int32_t data) override {
        log.push_back({WRITE16, address, data});
        ram[address & 0xFFFF] = uint8_t(data);
        ram[(address + 1) & 0xFFFF] = uint8_t(data >> 8);
    }
    int32_t read_io8(int32_t port) override {
        log.push_back({IN, port, input});
        // Runs before input is returned, so it can choose the value for this port; the entry above
        // holds input as it was before.
        if (on_in) on_in(port);
        return input;
    }
    void write_io8(int32_t port, int32_t data) override {
        log.push_back({OUT, port, data});
        if (on_out) on_out(port, data);
    }
    int32_t acknowledge_interrupt() override {
        ++acknowledges;
        if (on_acknowledge) on_acknowledge();
        return vector;
    }
    void notify_reti() override {
        ++retis;
        if (on_reti) on_reti();
    }

    void poke(int32_t address, std::initializer_list<int> bytes) {
        for (int b : bytes)
            ram[address++ & 0xFFFF] = uint8_t(b);
    }
    int32_t count(KIND kind) const {
        int32_t n = 0;
        for (const ACCESS& a : log)
            n += a.kind == kind;
        return n;
    }

    uint8_t ram[0x10000] = {};
    uint8_t* pages[MEMORY_PAGES::count] = {};
    bool offer_pages = false;
    std::vector<ACCESS> log;
    int32_t input = 0xFF;
    int32_t vector = 0xFF;
    int32_t acknowledges = 0;
    int32_t retis = 0;
    std::function<void(int32_t)> on_in;
    std::function<void(int32_t, int32_t)> on_out;
    std::function<void()> on_reti;
    std::function<void()> on_acknowledge;
};

// A processor wired to a TEST_BUS, starting at 0x0100 with the stack at 0x8000.
struct TEST_CPU {
    TEST_CPU() : cpu(nullptr, nullptr) {
        cpu.memory_device = &bus;
        cpu.io_device = &bus;
        cpu.interrupt_device = &bus;
        cpu.reset();
        cpu.PC = 0x0100;
        cpu.SP = 0x8000;
    }
    // Executes one instruction step from a zero balance and returns the clocks it cost.
    int32_t step() {
        cpu.clock_balance = 0;
        cpu.run(1);
        // A budget of 1 is overdrawn by the instruction: 4 clocks leave a balance of -3, and 1 -
        // (-3) = 4.
        int32_t cost = 1 - cpu.clock_balance;
        cpu.clock_balance = 0;
        cpu.run_start = 0;
        return cost;
    }
    uint8_t a() const { return uint8_t(cpu.AF >> 8); }
    uint8_t f() const { return uint8_t(cpu.AF); }
    uint16_t stacked() const {
        return uint16_t(bus.ram[cpu.SP] | bus.ram[(cpu.SP + 1) & 0xFFFF] << 8);
    }

    // Declared before cpu so that it is destroyed after the processor that points to it.
    TEST_BUS bus;
    Z80 cpu;
};
