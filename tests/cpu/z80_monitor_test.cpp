// The monitor's checking path: what it sees before each instruction and how it ends a run.

#include "test_bus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the address of every instruction and asks for a break at one of them.
class RECORDING_MONITOR : public Z80_MONITOR {
  public:
    bool before_instruction(Z80& cpu) override {
        seen.push_back(cpu.PC);
        balances.push_back(cpu.clock_balance);
        return cpu.PC == break_at;
    }
    std::vector<int32_t> seen;
    std::vector<int32_t> balances;
    int32_t break_at = -1;
};

// Enables restart 0x3C (pending from the start), then EI; NOP; the handler loads B and halts.
void load_program(TEST_CPU& t) {
    t.bus.poke(0x0100, {0x3E, 0x08, 0xD3, 0xBB, 0xFB, 0x00, 0x76}); // LD A,8; OUT (BBh),A; EI; NOP
    t.bus.poke(0x003C, {0x06, 0x22, 0x76});                         // LD B,22h; HALT
    t.cpu.write_signal(Z80::signal_restart_3c, 1, 1);
}

// 7 + 11 + 4 + 4 clocks, 7 for the acceptance, 7 for LD B,n, then three HALTs of 4.
constexpr int32_t program_clocks = 52;

TEST(Z80Monitor, SeesEveryInstructionAndChangesNothing) {
    TEST_CPU plain, watched;
    load_program(plain);
    load_program(watched);
    RECORDING_MONITOR monitor;
    watched.cpu.monitor = &monitor;
    plain.cpu.run(program_clocks);
    watched.cpu.run(program_clocks);

    // The instruction after EI, the handler's first instruction and each HALT repeat included.
    EXPECT_EQ(monitor.seen, (std::vector<int32_t>{0x0100, 0x0102, 0x0104, 0x0105, 0x003C, 0x003E,
                                                  0x003E, 0x003E}));
    EXPECT_EQ(monitor.balances, (std::vector<int32_t>{52, 45, 34, 30, 19, 12, 8, 4}));
    EXPECT_FALSE(watched.cpu.break_requested);
    for (TEST_CPU* t : {&plain, &watched}) {
        EXPECT_EQ(t->cpu.PC, 0x003E);
        EXPECT_EQ(t->cpu.BC >> 8, 0x22);
        EXPECT_EQ(t->stacked(), 0x0106);
        EXPECT_TRUE(t->cpu.halted);
        EXPECT_EQ(t->cpu.clock_balance, 0);
    }
    EXPECT_EQ(watched.cpu.R, plain.cpu.R);
    EXPECT_EQ(watched.cpu.SP, plain.cpu.SP);
}

TEST(Z80Monitor, BreakEndsTheRunBeforeTheInstructionWithItsClocksUnspent) {
    struct CASE {
        int32_t address;
        int32_t balance; // clock_balance after the break, out of 1000
        uint8_t iff1;
    };
    const CASE cases[] = {
        {0x0100, 1000, 0},                      // the first instruction of the run
        {0x0105, 1000 - 7 - 11 - 4, 1},         // the instruction after EI
        {0x003C, 1000 - 7 - 11 - 4 - 4 - 7, 0}, // a handler's first instruction
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.address);
        TEST_CPU t;
        load_program(t);
        RECORDING_MONITOR monitor;
        monitor.break_at = c.address;
        t.cpu.monitor = &monitor;
        t.cpu.run(1000);
        EXPECT_TRUE(t.cpu.break_requested);
        EXPECT_EQ(t.cpu.PC, c.address);
        EXPECT_EQ(t.cpu.clock_balance, c.balance);
        EXPECT_EQ(t.cpu.elapsed_clocks(), 0);
        EXPECT_EQ(t.cpu.IFF1, c.iff1);

        // Resumed without the monitor, the program goes on as if never interrupted.
        t.cpu.monitor = nullptr;
        t.cpu.break_requested = false;
        t.cpu.run(program_clocks - 1000);
        EXPECT_EQ(t.cpu.PC, 0x003E);
        EXPECT_EQ(t.cpu.BC >> 8, 0x22);
        EXPECT_EQ(t.stacked(), 0x0106);
        EXPECT_EQ(t.cpu.clock_balance, 0);
    }
}

TEST(Z80Monitor, RegistersChangedByTheMonitorAreWhereTheRunGoesOn) {
    struct JUMPING_MONITOR : Z80_MONITOR {
        bool before_instruction(Z80& cpu) override {
            if (cpu.PC == 0x0102) {
                cpu.PC = 0x0200;
                cpu.AF = 0x4100;
            }
            return false;
        }
    } monitor;
    TEST_CPU t;
    t.bus.poke(0x0100, {0x00, 0x00, 0x3C});       // NOP; NOP; INC A (skipped)
    t.bus.poke(0x0200, {0x3C, 0x32, 0x00, 0x40}); // INC A; LD (4000h),A
    t.cpu.monitor = &monitor;
    t.cpu.run(4 + 4 + 4 + 13);
    EXPECT_EQ(t.cpu.PC, 0x0204);
    EXPECT_EQ(t.bus.ram[0x4000], 0x42);
    EXPECT_EQ(t.cpu.clock_balance, 0);
}

} // namespace
