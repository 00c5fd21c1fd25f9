// The run loop, clock accounting, signals and interrupt acceptance.

#include "test_bus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Exercises how run() spends clocks and when it takes interrupts. A run adds its clocks to
// clock_balance and executes while the balance is positive; an overshoot stays as a debt for the
// next run. Inputs raised with write_signal() stay pending until accepted, and acceptance comes
// after an instruction, within the same step, so step() returns the clocks of both. Memory that
// was not written holds NOPs, which serve as the 4-clock filler around the code under test. The
// last test compares the two memory paths.
constexpr uint8_t EI = 0xFB, NOP = 0x00, HALT = 0x76;

TEST(Z80Run, NopsFillTheGivenClocksExactly) {
    TEST_CPU t;
    t.cpu.run(100);
    EXPECT_EQ(t.cpu.PC, 0x0100 + 25);
    EXPECT_EQ(t.cpu.clock_balance, 0);
    // Elapsed clocks count from the start of the current run, so between runs the answer is 0.
    EXPECT_EQ(t.cpu.elapsed_clocks(), 0);
}

// A 10-clock instruction starts although only 7 clocks remain, leaving -3. The next 3 clocks bring
// the balance to 0, which is not enough to start an instruction.
TEST(Z80Run, OvershootIsCarriedIntoTheNextRun) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0x01, 0x34, 0x12}); // LD BC,nn: 10 clocks
    t.cpu.run(7);
    EXPECT_EQ(t.cpu.PC, 0x0103);
    EXPECT_EQ(t.cpu.clock_balance, -3);
    t.cpu.run(3); // pays the debt only
    EXPECT_EQ(t.cpu.PC, 0x0103);
    EXPECT_EQ(t.cpu.clock_balance, 0);
    t.cpu.run(4);
    EXPECT_EQ(t.cpu.PC, 0x0104);
}

// Neither the old debt nor the 100 new clocks may survive the stop. After release, 8 clocks must
// buy exactly two NOPs; a kept debt of 3 would leave 5 and a balance of -3 afterwards.
TEST(Z80Run, StoppedProcessorExecutesNothingAndDropsItsDebt) {
    TEST_CPU t;
    t.cpu.clock_balance = -3;
    t.cpu.write_signal(Z80::signal_stop, 1, 1);
    t.cpu.run(100);
    EXPECT_EQ(t.cpu.PC, 0x0100);
    EXPECT_EQ(t.cpu.clock_balance, 0);
    EXPECT_EQ(t.cpu.run_start, 0);
    t.cpu.write_signal(Z80::signal_stop, 0, 1);
    t.cpu.run(8);
    EXPECT_EQ(t.cpu.PC, 0x0102);
}

TEST(Z80Run, StopDuringAPortWriteEndsTheRunAfterThatInstruction) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0xD3, 0x10}); // OUT (0x10),A then NOPs
    t.bus.on_out = [&](int32_t, int32_t) { t.cpu.write_signal(Z80::signal_stop, 1, 1); };
    t.cpu.run(1000);
    EXPECT_EQ(t.cpu.PC, 0x0102);
    EXPECT_TRUE(t.cpu.stopped);
    // OUT costs 11, and the remaining 989 clocks are given up and not kept for a later run.
    EXPECT_EQ(t.cpu.clock_balance, 0);
    EXPECT_EQ(t.cpu.elapsed_clocks(), 0);
}

// An instruction is charged before its bus access, so a device that asks for the time in its
// callback gets 11, and then 11 + 4 + 11 = 26.
TEST(Z80Run, ElapsedClocksInsideAPortWriteIncludeTheWholeInstruction) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0xD3, 0x10, 0x00, 0xD3, 0x10}); // OUT; NOP; OUT
    std::vector<int32_t> seen;
    t.bus.on_out = [&](int32_t, int32_t) { seen.push_back(t.cpu.elapsed_clocks()); };
    t.cpu.run(1000);
    EXPECT_EQ(seen, (std::vector<int32_t>{11, 26}));
    EXPECT_EQ(t.cpu.elapsed_clocks(), 0);
}

TEST(Z80Run, MemoryDevicesSeeTheChargedClocksToo) {
    struct WATCHING_BUS : TEST_BUS {
        Z80* cpu = nullptr;
        std::vector<int32_t> seen;
        void write_memory8(int32_t address, int32_t data) override {
            seen.push_back(cpu->elapsed_clocks());
            TEST_BUS::write_memory8(address, data);
        }
    } bus;
    Z80 cpu(nullptr, nullptr);
    // The bus needs the processor to read its clock, and the processor needs the bus for memory,
    // so they are joined after both exist.
    bus.cpu = &cpu;
    cpu.memory_device = &bus;
    bus.poke(0x0000, {0x32, 0x00, 0x40, 0x00, 0x77}); // LD (4000h),A; NOP; LD (HL),A
    cpu.HL = 0x4000;
    cpu.run(100);
    // LD (nn),A has its 13 clocks charged at its write; the NOP and LD (HL),A then bring the
    // figure to 13 + 4 + 7 = 24.
    EXPECT_EQ(bus.seen, (std::vector<int32_t>{13, 24}));
}

TEST(Z80Run, UnwiredProcessorSeesAnOpenBus) {
    Z80 cpu(nullptr, nullptr); // every read answers 0xFF: RST 38h over and over
    cpu.run(100);
    EXPECT_EQ(cpu.PC, 0x0038);
    // Nine restarts cost 99 clocks and leave 1, which is enough to start a tenth. Each pushes two
    // bytes, so SP wraps from 0 down to 0xFFEC and the balance ends at -10.
    EXPECT_EQ(cpu.SP, uint16_t(-2 * 10));
    EXPECT_EQ(cpu.clock_balance, 100 - 10 * 11);
}

TEST(Z80Run, SmallRunExecutesExactlyOneStep) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0x3E, 0x05, 0x3C}); // LD A,5; INC A
    EXPECT_EQ(t.step(), 7);
    EXPECT_EQ(t.cpu.PC, 0x0102);
    EXPECT_EQ(t.a(), 5);
}

// Fields that reset clears are first given nonzero values, so a missed one shows. AF, HL, SP and
// HL_ must come through unchanged.
TEST(Z80Run, ResetKeepsTheRegistersThatItDoesNotName) {
    TEST_CPU t;
    t.cpu.AF = 0x1234;
    t.cpu.HL = 0x5678;
    t.cpu.SP = 0x9ABC;
    t.cpu.HL_ = 0x4321;
    t.cpu.PC = 0x4000;
    t.cpu.R = 0x55;
    t.cpu.IFF1 = t.cpu.IFF2 = 1;
    t.cpu.interrupt_enable = 0x0F;
    t.cpu.pending_interrupts = Z80::pending_restart_3c;
    t.cpu.halted = true;
    t.cpu.reset();
    EXPECT_EQ(t.cpu.PC, 0);
    EXPECT_EQ(t.cpu.R, 0);
    EXPECT_EQ(t.cpu.IFF1 | t.cpu.IFF2 | t.cpu.interrupt_enable, 0);
    EXPECT_EQ(t.cpu.pending_interrupts, 0u);
    EXPECT_FALSE(t.cpu.halted);
    EXPECT_EQ(t.cpu.AF, 0x1234);
    EXPECT_EQ(t.cpu.HL, 0x5678);
    EXPECT_EQ(t.cpu.SP, 0x9ABC);
    EXPECT_EQ(t.cpu.HL_, 0x4321);
}

// The lower seven bits wrap on their own: 0x7F becomes 0x00 without carrying into bit 7, and 0xFF
// becomes 0x80.
TEST(Z80Run, RefreshRegisterCountsSevenBitsAndKeepsBitSeven) {
    struct CASE {
        uint8_t before, after;
    } cases[] = {{0xFF, 0x80}, {0x7F, 0x00}, {0x00, 0x01}, {0x85, 0x86}};
    for (const CASE& c : cases) {
        TEST_CPU t;
        t.cpu.R = c.before;
        t.step();
        EXPECT_EQ(t.cpu.R, c.after) << int(c.before);
    }
}

// SP drops by 2 from 0x0001 to 0xFFFF, so the low byte lands at the top of memory and the high
// byte at 0x0000. The bus still gets a single 16-bit write, so it has to wrap the second byte
// itself.
TEST(Z80Run, PushWithStackAtOneWrapsAroundTheAddressSpace) {
    TEST_CPU t;
    t.cpu.SP = 0x0001;
    t.cpu.BC = 0xABCD;
    t.bus.poke(0x0100, {0xC5}); // PUSH BC
    t.step();
    EXPECT_EQ(t.cpu.SP, 0xFFFF);
    EXPECT_EQ(t.bus.ram[0xFFFF], 0xCD);
    EXPECT_EQ(t.bus.ram[0x0000], 0xAB);
    EXPECT_EQ(t.bus.log.back(), (TEST_BUS::ACCESS{TEST_BUS::WRITE16, 0xFFFF, 0xABCD}));
}

TEST(Z80Signals, InputsArePendingWhileRaisedAndIgnoredIdsChangeNothing) {
    struct CASE {
        int32_t id;
        uint32_t bit;
    } cases[] = {{Z80::signal_vectored, Z80::pending_vectored},
                 {Z80::signal_restart_3c, Z80::pending_restart_3c},
                 {Z80::signal_restart_34, Z80::pending_restart_34},
                 {Z80::signal_restart_2c, Z80::pending_restart_2c},
                 {Z80::signal_nmi, Z80::pending_nmi},
                 {7, 0}};
    for (const CASE& c : cases) {
        Z80 cpu(nullptr, nullptr);
        // Only data AND mask counts: 0x10 with mask 0x30 leaves a nonzero value and raises the
        // input. Id 7 belongs to no input, so its expected bit is 0.
        cpu.write_signal(c.id, 0x10, 0x30);
        EXPECT_EQ(cpu.pending_interrupts, c.bit) << c.id;
        cpu.write_signal(c.id, 0x10, 0x01); // data AND mask is 0: released
        EXPECT_EQ(cpu.pending_interrupts, 0u) << c.id;
    }
}

// The input is already pending when EI runs, yet the NOP after it must finish before acceptance.
// The pushed address is therefore 0x0102. Taking the input clears both IFF1 and IFF2 and removes
// its pending bit.
TEST(Z80Interrupts, EiLetsTheNextInstructionRunFirst) {
    TEST_CPU t;
    t.bus.poke(0x0100, {EI, NOP});
    t.cpu.interrupt_enable = 0x08;
    t.cpu.write_signal(Z80::signal_restart_3c, 1, 1);
    EXPECT_EQ(t.step(), 4 + 4 + 7);
    EXPECT_EQ(t.cpu.PC, 0x003C);
    EXPECT_EQ(t.stacked(), 0x0102);
    EXPECT_EQ(t.cpu.IFF1, 0);
    EXPECT_EQ(t.cpu.IFF2, 0);
    EXPECT_EQ(t.cpu.pending_interrupts, 0u);
}

TEST(Z80Interrupts, ChainedEisRunTogetherWithTheFollowingInstruction) {
    TEST_CPU t;
    t.bus.poke(0x0100, {EI, EI, EI, NOP});
    t.cpu.interrupt_enable = 0x04;
    t.cpu.write_signal(Z80::signal_restart_34, 1, 1);
    // Each EI holds acceptance off for one more instruction, so three EIs and the NOP run as one
    // step: 16 clocks, then 7 for the acceptance.
    EXPECT_EQ(t.step(), 4 * 4 + 7);
    EXPECT_EQ(t.cpu.PC, 0x0034);
    EXPECT_EQ(t.stacked(), 0x0104);
}

// The HALT executes once and is then left. The return address must lie behind it, or the handler's
// return would halt the processor again.
TEST(Z80Interrupts, EiThenHaltIsTakenWithTheAddressAfterTheHalt) {
    TEST_CPU t;
    t.bus.poke(0x0100, {EI, HALT});
    t.cpu.interrupt_enable = 0x02;
    t.cpu.write_signal(Z80::signal_restart_2c, 1, 1);
    EXPECT_EQ(t.step(), 4 + 4 + 7);
    EXPECT_EQ(t.cpu.PC, 0x002C);
    EXPECT_EQ(t.stacked(), 0x0102);
    EXPECT_FALSE(t.cpu.halted);
}

TEST(Z80Interrupts, HaltRepeatsUntilAnInputIsTaken) {
    TEST_CPU t;
    t.bus.poke(0x0100, {HALT});
    t.cpu.IFF1 = t.cpu.IFF2 = 1;
    t.cpu.interrupt_enable = 0x08;
    t.cpu.run(1000);
    EXPECT_TRUE(t.cpu.halted);
    EXPECT_EQ(t.cpu.PC, 0x0100);
    // 1000 clocks are 250 repeats of 4; 250 modulo 128 leaves 122 in R.
    EXPECT_EQ(t.cpu.R, 250 & 0x7F); // one refresh per repetition
    EXPECT_EQ(t.cpu.clock_balance, 0);
    t.cpu.run(2); // overshoot of 2
    EXPECT_EQ(t.cpu.clock_balance, -2);

    t.cpu.write_signal(Z80::signal_restart_3c, 1, 1);
    // The debt of 2 is paid and 1 clock remains, so HALT repeats once more (4) before the input is
    // taken (7). That gives 1 - 4 - 7 = -10.
    t.cpu.run(2 + 1);
    EXPECT_FALSE(t.cpu.halted);
    EXPECT_EQ(t.cpu.PC, 0x003C);
    EXPECT_EQ(t.stacked(), 0x0101);
    EXPECT_EQ(t.cpu.clock_balance, 1 - 4 - 7);
}

TEST(Z80Interrupts, OneInputPerStepInPriorityOrder) {
    TEST_CPU t;
    // Because EI delays acceptance by one instruction, each step runs the handler's EI and NOP and
    // then enters the next handler. The first step runs the NOP at 0x0100 instead.
    t.bus.vector = 0x80;
    // Every handler re-enables and continues with a NOP.
    for (int32_t address : {0x80, 0x3C, 0x34, 0x2C})
        t.bus.poke(address, {EI, NOP});
    t.cpu.IFF1 = t.cpu.IFF2 = 1;
    t.cpu.interrupt_enable = 0x0F;
    for (int32_t id : {0, 1, 2, 3})
        t.cpu.write_signal(id, 1, 1);

    // Pending bits disappear in the order 0x01, 0x08, 0x04, 0x02: the vectored input first, then
    // the restarts 3C, 34 and 2C.
    struct EXPECTED {
        uint16_t pc;
        uint32_t pending;
    } expected[] = {{0x0080, 0x0E}, {0x003C, 0x06}, {0x0034, 0x02}, {0x002C, 0x00}};
    for (const EXPECTED& e : expected) {
        t.step();
        EXPECT_EQ(t.cpu.PC, e.pc);
        EXPECT_EQ(t.cpu.pending_interrupts, e.pending);
    }
    // Only the vectored input asks the device for a byte; the three restarts have fixed addresses.
    EXPECT_EQ(t.bus.acknowledges, 1);
}

// An input raised while another is being taken (here by the acknowledge itself) waits until the
// handler's first instruction has run, also when the taking used up the run's clocks.
TEST(Z80Interrupts, InputRaisedDuringAnAcceptanceWaitsForTheHandlersFirstStep) {
    TEST_CPU t;
    t.bus.vector = 0xF0;
    t.bus.poke(0x00F0, {NOP});
    // The non-maskable input is used here because acceptance has just cleared IFF1, which would
    // block any of the others.
    t.bus.on_acknowledge = [&t] { t.cpu.write_signal(101, 1, 1); };
    t.cpu.IFF1 = t.cpu.IFF2 = 1;
    t.cpu.interrupt_enable = 0x01;
    t.cpu.write_signal(0, 1, 1);

    t.step(); // the NOP at 0x0100, then the vectored input
    EXPECT_EQ(t.cpu.PC, 0x00F0);
    EXPECT_EQ(t.cpu.SP, 0x7FFE);
    // The new input is recorded but not yet acted on: SP shows a single push, and bit 31 is still
    // set.
    EXPECT_EQ(t.cpu.pending_interrupts, 0x80000000u);
    t.step(); // the handler's NOP, then the non-maskable input
    EXPECT_EQ(t.cpu.PC, 0x0066);
    EXPECT_EQ(t.stacked(), 0x00F1);
    EXPECT_EQ(t.cpu.pending_interrupts, 0u);
}

// Bit 3 of interrupt_enable belongs to restart 3C, so 0x07 enables the other three inputs and not
// this one. A refused input stays pending.
TEST(Z80Interrupts, AcceptanceNeedsTheEnableBitAndIff1) {
    struct CASE {
        uint8_t iff1, enable;
        bool taken;
    } cases[] = {{1, 0x08, true}, {1, 0x07, false}, {0, 0x08, false}, {0, 0x00, false}};
    for (const CASE& c : cases) {
        TEST_CPU t;
        t.cpu.IFF1 = t.cpu.IFF2 = c.iff1;
        t.cpu.interrupt_enable = c.enable;
        t.cpu.write_signal(Z80::signal_restart_3c, 1, 1);
        t.step();
        EXPECT_EQ(t.cpu.PC, c.taken ? 0x003C : 0x0101);
        EXPECT_EQ(t.cpu.pending_interrupts != 0, !c.taken);
    }
}

// Only the low byte of the port address selects the enable register, so 0x12BB matches too. The
// input raised earlier is taken in the same step as the OUT: 12 clocks and 7 for the acceptance,
// with 0x0104 pushed.
TEST(Z80Interrupts, PortWriteToBbEnablesAPendingInputRightAway) {
    TEST_CPU t;
    // LD A,0x08; OUT (C),A with BC = 0x12BB; NOP
    t.bus.poke(0x0100, {0x3E, 0x08, 0xED, 0x79, NOP});
    t.cpu.BC = 0x12BB;
    t.cpu.IFF1 = t.cpu.IFF2 = 1;
    t.cpu.write_signal(Z80::signal_restart_3c, 1, 1);
    t.step();
    EXPECT_EQ(t.cpu.PC, 0x0102); // not yet enabled
    EXPECT_EQ(t.step(), 12 + 7);
    EXPECT_EQ(t.cpu.interrupt_enable, 0x08);
    EXPECT_EQ(t.cpu.PC, 0x003C);
    EXPECT_EQ(t.stacked(), 0x0104);
    EXPECT_EQ(t.bus.count(TEST_BUS::OUT), 0);
}

TEST(Z80Interrupts, NmiIgnoresTheEnablesAndKeepsIff2) {
    TEST_CPU t;
    t.bus.poke(0x0066, {0xED, 0x57}); // LD A,I
    t.cpu.IFF1 = 1;
    t.cpu.IFF2 = 1;
    t.cpu.interrupt_enable = 0;
    t.cpu.write_signal(Z80::signal_nmi, 1, 1);
    EXPECT_EQ(t.step(), 4 + 5);
    EXPECT_EQ(t.cpu.PC, 0x0066);
    EXPECT_EQ(t.stacked(), 0x0101);
    EXPECT_EQ(t.cpu.IFF1, 0);
    EXPECT_EQ(t.cpu.IFF2, 1);
    EXPECT_EQ(t.cpu.pending_interrupts, 0u);
    t.step();
    EXPECT_TRUE(t.f() & 0x04); // P/V reports IFF2

    TEST_CPU masked; // taken with IFF1 = 0 as well
    masked.cpu.write_signal(Z80::signal_nmi, 1, 1);
    masked.step();
    EXPECT_EQ(masked.cpu.PC, 0x0066);
}

// The byte from the device is itself the target address, with a zero high byte, and no table is
// read. Only the low eight bits count, so 0x1C7 leads to 0x00C7.
TEST(Z80Interrupts, VectoredInputJumpsToTheAcknowledgedByte) {
    struct CASE {
        bool wired;
        int32_t vector;
        uint16_t pc;
    } cases[] = {{true, 0x40, 0x0040}, {true, 0x1C7, 0x00C7}, {false, 0, 0x00FF}};
    for (const CASE& c : cases) {
        TEST_CPU t;
        t.bus.vector = c.vector;
        if (!c.wired) t.cpu.interrupt_device = nullptr; // the default answer is 0xFF
        t.cpu.IFF1 = 1;
        t.cpu.interrupt_enable = 0x01;
        t.cpu.write_signal(Z80::signal_vectored, 1, 1);
        EXPECT_EQ(t.step(), 4 + 7);
        EXPECT_EQ(t.cpu.PC, c.pc);
    }
}

// The instruction that caused the input completes first: A holds the byte read, and the pushed
// address lies behind the IN.
TEST(Z80Interrupts, InputRaisedDuringAPortAccessIsTakenAfterIt) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0xDB, 0x20, NOP}); // IN A,(0x20)
    t.bus.input = 0x5A;
    t.bus.on_in = [&](int32_t) { t.cpu.write_signal(Z80::signal_restart_34, 1, 1); };
    t.cpu.IFF1 = 1;
    t.cpu.interrupt_enable = 0x04;
    EXPECT_EQ(t.step(), 11 + 7);
    EXPECT_EQ(t.a(), 0x5A);
    EXPECT_EQ(t.cpu.PC, 0x0034);
    EXPECT_EQ(t.stacked(), 0x0102);
}

TEST(Z80Interrupts, InputRaisedBetweenRunsIsTakenAfterTheFirstStep) {
    TEST_CPU t;
    t.cpu.IFF1 = 1;
    t.cpu.interrupt_enable = 0x08;
    t.cpu.run(40);
    t.cpu.write_signal(Z80::signal_restart_3c, 1, 1);
    t.cpu.run(4 + 7 + 8);
    // Ten NOPs ran before the signal and one more runs after it, so 0x010B is pushed. An
    // acceptance at the very start of the run would push 0x010A.
    EXPECT_EQ(t.stacked(), 0x0100 + 10 + 1);
    EXPECT_EQ(t.cpu.PC, 0x003C + 2);
}

// Both kinds of return copy IFF2 back to IFF1, hence the start with 0 and 1. PC is recorded inside
// the callback to show that the return address was already loaded when the device was told.
TEST(Z80Interrupts, RetiAndRetnRestoreIff1AndOnlyRetiNotifies) {
    struct CASE {
        uint8_t opcode;
        int32_t retis;
    } cases[] = {{0x4D, 1}, {0x5D, 1}, {0x45, 0}, {0x75, 0}};
    for (const CASE& c : cases) {
        TEST_CPU t;
        t.bus.poke(0x0100, {0xED, c.opcode});
        t.bus.poke(0x8000, {0x34, 0x12});
        t.cpu.IFF1 = 0;
        t.cpu.IFF2 = 1;
        uint16_t pc_at_notify = 0;
        t.bus.on_reti = [&] { pc_at_notify = t.cpu.PC; };
        EXPECT_EQ(t.step(), 8);
        EXPECT_EQ(t.cpu.PC, 0x1234);
        EXPECT_EQ(t.cpu.IFF1, 1);
        EXPECT_EQ(t.bus.retis, c.retis);
        EXPECT_EQ(pc_at_notify, c.retis ? 0x1234 : 0);
    }
}

// On the page-table path the state is written back before every call to a partner and taken back
// after it; the instructions that call one must end as they do through the memory operations.
TEST(Z80Paths, InstructionsThatCallAPartnerEndAlikeOnBothPaths) {
    struct CASE {
        const char* name;
        std::vector<uint8_t> code;
    } cases[] = {
        {"IN A,(n) and OUT (n),A", {0xDB, 0x10, 0xD3, 0x11}},
        {"IN r,(C)",
         {0xED, 0x40, 0xED, 0x48, 0xED, 0x50, 0xED, 0x58, 0xED, 0x60, 0xED, 0x68, 0xED, 0x78, 0xED,
          0x70}},
        {"OUT (C),r", {0xED, 0x41, 0xED, 0x49, 0xED, 0x59, 0xED, 0x79, 0xED, 0x71}},
        {"INIR and INDR", {0xED, 0xB2, 0x06, 0x02, 0xED, 0xBA}},
        {"OTIR and OTDR", {0xED, 0xB3, 0x06, 0x02, 0xED, 0xBB}},
        {"vectored input through the acknowledge", {0x3E, 0x01, 0xD3, 0xBB, EI, NOP, HALT}},
        {"RETI", {0x21, 0x08, 0x01, 0xE5, 0xED, 0x4D, NOP, 0x3C, 0x3C, HALT}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        TEST_CPU calls, pages;
        pages.bus.offer_pages = true;
        for (TEST_CPU* t : {&calls, &pages}) {
            std::copy(c.code.begin(), c.code.end(), t->bus.ram + 0x0100);
            t->bus.poke(0x4000, {0x11, 0x22, 0x33, 0x44});
            t->bus.poke(0x00C7, {0x3C, HALT}); // the vectored input's handler: INC A; HALT
            t->bus.vector = 0xC7;
            // Each read changes the input by 0x25, so a missing, doubled or reordered read leaves
            // different data in the registers or memory.
            t->bus.on_in = [t](int32_t) { t->bus.input = (t->bus.input + 0x25) & 0xFF; };
            // The input is raised in all cases, but only the vectored one sets the enable bit and
            // IFF1, so elsewhere it just stays pending.
            t->cpu.write_signal(Z80::signal_vectored, 1, 1);
            t->cpu.AF = 0x5A00;
            t->cpu.BC = 0x0310;
            t->cpu.DE = 0x1234;
            t->cpu.HL = 0x4001;
            t->cpu.IX = 0x9876;
            t->cpu.IY = 0x5432;
            t->cpu.run(300);
        }
        const Z80 &a = calls.cpu, &b = pages.cpu;
        EXPECT_EQ(b.PC, a.PC);
        EXPECT_EQ(b.AF, a.AF);
        EXPECT_EQ(b.BC, a.BC);
        EXPECT_EQ(b.DE, a.DE);
        EXPECT_EQ(b.HL, a.HL);
        EXPECT_EQ(b.IX, a.IX);
        EXPECT_EQ(b.IY, a.IY);
        EXPECT_EQ(b.SP, a.SP);
        EXPECT_EQ(b.R, a.R);
        EXPECT_EQ(b.IFF1, a.IFF1);
        EXPECT_EQ(b.interrupt_enable, a.interrupt_enable);
        EXPECT_EQ(b.clock_balance, a.clock_balance);
        EXPECT_EQ(pages.bus.retis, calls.bus.retis);
        EXPECT_EQ(pages.bus.acknowledges, calls.bus.acknowledges);
        EXPECT_TRUE(std::equal(pages.bus.ram, pages.bus.ram + 0x10000, calls.bus.ram));
        std::vector<TEST_BUS::ACCESS> ports;
        // With pages, memory accesses bypass the bus and only port accesses are logged. The other
        // log is reduced to its port entries to match, which compares their order, addresses and
        // data.
        for (const TEST_BUS::ACCESS& access : calls.bus.log)
            if (access.kind == TEST_BUS::IN || access.kind == TEST_BUS::OUT)
                ports.push_back(access);
        EXPECT_EQ(pages.bus.log, ports);
        // Guards against a case that agrees on both paths only because it never called a partner
        // at all.
        EXPECT_TRUE(!ports.empty() || pages.bus.acknowledges > 0 || pages.bus.retis > 0);
    }
}

} // namespace
