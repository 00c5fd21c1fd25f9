// Breakpoints, watchpoints, stepping and the trace on small programs in the whole machine.

#include "debug_machine.h"

#include "debug/link_view.h"
#include "x07/io.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// LD SP; LD A,5; CALL sub; INC A; loop. sub: LD B,3; DJNZ $; LD (3000h),A; RET.
void load_call_program(DEBUG_MACHINE& m) {
    // From 0x2000: LD SP takes three bytes, LD A at 0x2003 two, CALL at 0x2005 three, INC A is at
    // 0x2008, and the JR at 0x2009 jumps to itself. The tests below use these addresses, so a
    // change in any instruction's length moves their breakpoints and expected PCs.
    m.load({0x31, 0x00, 0x5F, 0x3E, 0x05, 0xCD, 0x10, 0x20, 0x3C, 0x18, 0xFE});
    // The routine has LD B at 0x2010, DJNZ at 0x2012, the store at 0x2014 and RET at 0x2017. This
    // second load sets PC to 0x2000 again, not to 0x2010, so the run still starts at LD SP.
    m.load({0x06, 0x03, 0x10, 0xFE, 0x32, 0x00, 0x30, 0xC9}, 0x2010);
}

BREAKPOINT at(uint16_t address) {
    BREAKPOINT b;
    b.address = address;
    return b;
}

// Hooks are in place just while something needs them: the monitor pointer and the two device
// pointers must differ from the originals with points set, and be the very same pointers again
// once none is active.
TEST(Debugger, IdleItLeavesTheProcessorAlone) {
    DEBUG_MACHINE m;
    DEVICE* memory = m.cpu().memory_device;
    DEVICE* io = m.cpu().io_device;
    EXPECT_EQ(m.cpu().monitor, nullptr);
    m.debugger.add_breakpoint(at(0x2010));
    WATCHPOINT w;
    w.first = w.last = 0x3000;
    m.debugger.add_watchpoint(w);
    w.space = WATCHPOINT::SPACE::port;
    m.debugger.add_watchpoint(w);
    EXPECT_NE(m.cpu().monitor, nullptr);
    EXPECT_NE(m.cpu().memory_device, memory);
    EXPECT_NE(m.cpu().io_device, io);
    // Interrupts keep going straight to the original device even while port accesses are routed
    // through the debugger.
    EXPECT_EQ(m.cpu().interrupt_device, io);
    // Disabling is enough here: the breakpoint stays in the list, yet the monitor must still go
    // once the watchpoints are removed.
    m.debugger.enable_breakpoint(0, false);
    // The higher index goes first, so index 0 still names the memory watchpoint on the next line.
    m.debugger.remove_watchpoint(1);
    m.debugger.remove_watchpoint(0);
    EXPECT_EQ(m.cpu().monitor, nullptr);
    EXPECT_EQ(m.cpu().memory_device, memory);
    EXPECT_EQ(m.cpu().io_device, io);
}

TEST(Debugger, BreakpointStopsBeforeItsInstructionAndRunGoesOnFromThere) {
    DEBUG_MACHINE m;
    load_call_program(m);
    m.debugger.add_breakpoint(at(0x2010));
    ASSERT_TRUE(m.run_until_stopped());
    EXPECT_EQ(m.cpu().PC, 0x2010);
    // CALL has pushed its return address 0x2008, so SP is 0x5F00 - 2, while LD B,3 has not run
    // yet.
    EXPECT_EQ(m.cpu().SP, 0x5EFE);
    EXPECT_EQ(m.debugger.last_stop().reason, STOP::REASON::breakpoint);
    // The text counts breakpoints from 1, the list from 0.
    EXPECT_EQ(m.debugger.last_stop().text(), "breakpoint 1 at 0x2010");
    EXPECT_EQ(m.debugger.breakpoints()[0].hits, 1u);
    EXPECT_TRUE(m.cpu().break_requested);

    // The breakpoint under PC does not stop the run again; the program ends in its loop.
    m.debugger.run();
    // The break request stays set for as long as the machine is stopped; run() has to clear it or
    // the processor would not go on.
    EXPECT_FALSE(m.cpu().break_requested);
    EXPECT_FALSE(m.run_until_stopped());
    // The store comes before INC A, so RAM holds 5 although A ends as 6.
    EXPECT_EQ(m.ram(0x3000), 5);
    EXPECT_EQ(m.debugger.breakpoints()[0].hits, 1u);
}

// DJNZ at 0x2012 is reached with B = 3, 2 and 1. The condition fails on the first two passes,
// which must neither stop the machine nor add to the hits.
TEST(Debugger, ConditionalBreakpointCountsOnlyWhenItHolds) {
    DEBUG_MACHINE m;
    load_call_program(m);
    BREAKPOINT b = at(0x2012);
    std::string error;
    b.condition = parse_condition("b == 1", error);
    ASSERT_TRUE(b.condition) << error;
    m.debugger.add_breakpoint(b);
    ASSERT_TRUE(m.run_until_stopped());
    EXPECT_EQ(m.cpu().PC, 0x2012);
    EXPECT_EQ(m.cpu().BC >> 8, 1);
    EXPECT_EQ(m.debugger.breakpoints()[0].hits, 1u);
}

// Numbers are hexadecimal with or without 0x or a trailing h, and register names take either case.
// The text form pads to the register's width: two digits for B, four for HL. "A==100" is refused
// because 0x100 does not fit in eight bits.
TEST(Debugger, ConditionsParse) {
    struct CASE {
        const char* text;
        const char* parsed; // nullptr: refused
    } cases[] = {
        {"A==41", "A == 0x41"},     {"hl != 0", "HL != 0x0000"}, {"SP>=5F00h", "SP >= 0x5F00"},
        {"ixl<0x10", "IXL < 0x10"}, {"af'=1", "AF' == 0x0001"},  {"B <= FF", "B <= 0xFF"},
        {"A==100", nullptr},        {"Q==1", nullptr},           {"A", nullptr},
        {"A==", nullptr},           {"A==xyz", nullptr},
    };
    for (const CASE& c : cases) {
        std::string error;
        std::optional<CONDITION> condition = parse_condition(c.text, error);
        if (c.parsed) {
            ASSERT_TRUE(condition) << c.text << ": " << error;
            EXPECT_EQ(condition->text(), c.parsed);
        } else {
            EXPECT_FALSE(condition) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

TEST(Debugger, StepRunsOneInstruction) {
    DEBUG_MACHINE m;
    load_call_program(m);
    m.debugger.add_breakpoint(at(0x2010));
    ASSERT_TRUE(m.run_until_stopped());
    // LD B,3 leads to 0x2012; DJNZ stays there as B goes to 2 and then 1, and falls through to
    // 0x2014 at 0. The store, the RET and INC A give the last three addresses.
    const uint16_t expected[] = {0x2012, 0x2012, 0x2012, 0x2014, 0x2017, 0x2008, 0x2009};
    for (uint16_t pc : expected) {
        // step() just arms the stop; the instruction runs in the frame that follows, and one frame
        // must be enough.
        m.debugger.step();
        ASSERT_TRUE(m.run_until_stopped(1));
        EXPECT_EQ(m.cpu().PC, pc);
        EXPECT_EQ(m.debugger.last_stop().reason, STOP::REASON::step);
    }
    EXPECT_EQ(m.cpu().AF >> 8, 6);
}

TEST(Debugger, StepOverRunsCallsAndLoopsToTheNextInstruction) {
    DEBUG_MACHINE m;
    load_call_program(m);
    m.debugger.add_breakpoint(at(0x2005));
    ASSERT_TRUE(m.run_until_stopped());
    m.debugger.step_over(); // the CALL
    ASSERT_TRUE(m.run_until_stopped());
    EXPECT_EQ(m.cpu().PC, 0x2008);
    // SP back at its value before the CALL shows that the stop came after the return, and the
    // stored 5 that the routine really ran.
    EXPECT_EQ(m.cpu().SP, 0x5F00);
    EXPECT_EQ(m.ram(0x3000), 5);
    EXPECT_EQ(m.debugger.last_stop().reason, STOP::REASON::step);
    m.debugger.step_over(); // INC A: an ordinary step
    ASSERT_TRUE(m.run_until_stopped());
    EXPECT_EQ(m.cpu().PC, 0x2009);

    // A fresh machine is needed, as the first one has already left the routine and its program
    // does not call it again.
    DEBUG_MACHINE d;
    load_call_program(d);
    d.debugger.add_breakpoint(at(0x2012));
    ASSERT_TRUE(d.run_until_stopped());
    d.debugger.remove_breakpoint(0); // it would stop the loop again
    d.debugger.step_over();          // DJNZ
    ASSERT_TRUE(d.run_until_stopped());
    EXPECT_EQ(d.cpu().PC, 0x2014);
    EXPECT_EQ(d.cpu().BC >> 8, 0);
}

TEST(Debugger, StepOverBlockInstructions) {
    // LD HL,3002h; LD DE,3102h; LD BC,3; LDDR; LD HL,3000h; LD DE,3200h; LD BC,3; LDIR; NOP
    DEBUG_MACHINE m;
    // LDDR lies at 0x2009, LDIR at 0x2014 and the closing NOP at 0x2016, which gives the second
    // step over an instruction to stop at.
    m.load({0x21, 0x02, 0x30, 0x11, 0x02, 0x31, 0x01, 0x03, 0x00, 0xED, 0xB8, 0x21,
            0x00, 0x30, 0x11, 0x00, 0x32, 0x01, 0x03, 0x00, 0xED, 0xB0, 0x00});
    m.load({1, 2, 3}, 0x3000);
    m.debugger.add_breakpoint(at(0x2009));
    ASSERT_TRUE(m.run_until_stopped());
    m.debugger.step_over(); // LDDR
    ASSERT_TRUE(m.run_until_stopped());
    EXPECT_EQ(m.cpu().PC, 0x200B);
    // Stepping over takes all three rounds at once: 0x3002 down to 0x3000 is copied to 0x3102 down
    // to 0x3100, leaving BC at 0.
    EXPECT_EQ(m.cpu().BC, 0);
    EXPECT_EQ(m.ram(0x3100), 1);
    EXPECT_EQ(m.ram(0x3102), 3);

    m.debugger.run_to(0x2014);
    ASSERT_TRUE(m.run_until_stopped());
    EXPECT_EQ(m.debugger.last_stop().reason, STOP::REASON::run_to);
    m.debugger.step(); // LDIR repeats through the run loop: one step is one byte
    ASSERT_TRUE(m.run_until_stopped());
    // A block instruction with bytes left puts PC back on itself, so PC is unchanged and BC going
    // from 3 to 2 is the sign of progress.
    EXPECT_EQ(m.cpu().PC, 0x2014);
    EXPECT_EQ(m.cpu().BC, 2);
    m.debugger.step_over(); // the rest of it
    ASSERT_TRUE(m.run_until_stopped());
    EXPECT_EQ(m.cpu().PC, 0x2016);
    EXPECT_EQ(m.cpu().BC, 0);
    EXPECT_EQ(m.ram(0x3202), 3);
}

TEST(Debugger, StepOutStopsAfterTheReturnOfTheRoutine) {
    DEBUG_MACHINE m;
    load_call_program(m);
    // The routine pushes and pops around the loop, so SP rises above its value at the start of
    // step out before the RET.
    m.load({0xC5, 0x06, 0x03, 0x10, 0xFE, 0xC1, 0x32, 0x00, 0x30, 0xC0, 0xC9}, 0x2010);
    // Nothing between here and the RET NZ changes the flags: loads, PUSH, POP BC, CALL and DJNZ
    // leave them alone.
    m.cpu().AF = 0x0540; // Z set: the RET NZ is not taken
    // At this DJNZ SP is 0x5EFC, below both the return address and the saved BC. POP BC lifts it
    // to 0x5EFE with the routine still running, so a rise in SP alone must not end the step out;
    // the RET brings 0x5F00.
    m.debugger.add_breakpoint(at(0x2013));
    ASSERT_TRUE(m.run_until_stopped());
    m.debugger.remove_breakpoint(0);
    m.debugger.step_out();
    ASSERT_TRUE(m.run_until_stopped());
    EXPECT_EQ(m.cpu().PC, 0x2008);
    EXPECT_EQ(m.cpu().SP, 0x5F00);
    EXPECT_EQ(m.debugger.last_stop().reason, STOP::REASON::step);
}

// Behind a chain of redundant prefixes of any length the instruction is the one the processor
// runs: step out sees the RET, and the trace and the listing show the whole instruction.
TEST(Debugger, LongPrefixChainsAreFollowedAsTheProcessorDoes) {
    for (int prefixes : {1, 17, 300}) {
        SCOPED_TRACE(prefixes);
        DEBUG_MACHINE m;
        load_call_program(m);
        // The store and RET of the routine are overwritten from 0x2014 on by the prefixes and
        // their own RET; with 17 prefixes that RET is at 0x2025.
        m.load({0x06, 0x03, 0x10, 0xFE}, 0x2010);
        for (int i = 0; i < prefixes; ++i)
            m.machine.memory->main_ram[0x2014 + i] = i % 2 ? 0xFD : 0xDD;
        m.machine.memory->main_ram[0x2014 + prefixes] = 0xC9;
        m.debugger.add_breakpoint(at(0x2012));
        ASSERT_TRUE(m.run_until_stopped());
        m.debugger.remove_breakpoint(0);
        m.debugger.step_out();
        ASSERT_TRUE(m.run_until_stopped());
        EXPECT_EQ(m.cpu().PC, 0x2008);
    }

    // DD DD 21 34 12: [DD] LD IX,0x1234, in the trace ring and in the trace sink.
    DEBUG_MACHINE m;
    m.load({0xDD, 0xDD, 0x21, 0x34, 0x12, 0x18, 0xFE});
    std::vector<std::string> lines;
    m.debugger.set_trace_sink(
        [&](const TRACE_ENTRY& entry) { lines.push_back(format_listing_line(entry)); });
    m.debugger.keep_trace(true);
    // The stop falls before the JR, so the trace holds the LD IX alone: five bytes, prefixes
    // included, make one entry.
    m.debugger.add_breakpoint(at(0x2005));
    ASSERT_TRUE(m.run_until_stopped());
    ASSERT_EQ(m.debugger.trace().size(), 1);
    EXPECT_EQ(m.cpu().IX, 0x1234);
    // The byte column has room for four bytes, so the final 0x12 is missing there but still
    // appears in the operand.
    const std::string listing = "2000  DD DD 21 34  [DD] LD IX,0x1234    ";
    EXPECT_EQ(format_listing_line(m.debugger.trace().at(0)), listing);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], listing);
}

TEST(Debugger, WatchpointsStopAfterTheAccess) {
    DEBUG_MACHINE m;
    load_call_program(m);
    WATCHPOINT w;
    w.first = 0x2FFF;
    w.last = 0x3001;
    m.debugger.add_watchpoint(w);
    ASSERT_TRUE(m.run_until_stopped());
    const STOP& stop = m.debugger.last_stop();
    EXPECT_EQ(stop.reason, STOP::REASON::watchpoint);
    // The stop names the instruction that made the access, whereas the processor's PC has already
    // moved past it to 0x2017.
    EXPECT_EQ(stop.pc, 0x2014);
    EXPECT_EQ(m.cpu().PC, 0x2017);
    EXPECT_EQ(stop.text(), "watchpoint 1: 0x2014 wrote 0x05 to 0x3000");
    EXPECT_EQ(m.debugger.watchpoints()[0].hits, 1u);
}

TEST(Debugger, PortWatchpointsSeeReadsWritesAndTheInterruptEnablePort) {
    // IN A,(F0h); LD A,7; OUT (F3h),A; LD C,BBh; OUT (C),A; loop
    struct CASE {
        bool read;
        uint16_t port;
        uint16_t stop_pc, pc;
        const char* text;
    } cases[] = {
        {true, 0xF0, 0x2000, 0x2002, "watchpoint 1: 0x2000 read 0x00 from port 0xF0"},
        {false, 0xF3, 0x2004, 0x2006, "watchpoint 1: 0x2004 wrote 0x07 to port 0xF3"},
        {false, 0xBB, 0x2008, 0x200A, "watchpoint 1: 0x2008 wrote 0x07 to port 0xBB"},
    };
    // Each case takes a new machine with a single watchpoint for one direction, so the accesses to
    // the other ports run through without stopping it.
    for (const CASE& c : cases) {
        DEBUG_MACHINE m;
        m.load({0xDB, 0xF0, 0x3E, 0x07, 0xD3, 0xF3, 0x0E, 0xBB, 0xED, 0x79, 0x18, 0xFE});
        WATCHPOINT w;
        w.space = WATCHPOINT::SPACE::port;
        w.on_read = c.read;
        w.on_write = !c.read;
        w.first = w.last = c.port;
        m.debugger.add_watchpoint(w);
        ASSERT_TRUE(m.run_until_stopped()) << c.text;
        EXPECT_EQ(m.debugger.last_stop().pc, c.stop_pc);
        EXPECT_EQ(m.cpu().PC, c.pc);
        EXPECT_EQ(m.debugger.last_stop().text(), c.text);
    }
}

TEST(Debugger, TraceRingKeepsTheLastInstructionsWithTheRegistersBefore) {
    DEBUG_MACHINE m;
    load_call_program(m);
    m.debugger.keep_trace(true);
    m.debugger.add_breakpoint(at(0x2014));
    ASSERT_TRUE(m.run_until_stopped());
    // The reference is kept across the later run, so the checks at the end see the ring as it has
    // filled since.
    const TRACE_RING& ring = m.debugger.trace();
    // LD SP, LD A, CALL, LD B, then DJNZ three times.
    ASSERT_EQ(ring.size(), 7);
    EXPECT_EQ(ring.at(0).address, 0x2000);
    EXPECT_EQ(ring.at(2).address, 0x2005);
    EXPECT_EQ(ring.at(2).bytes[0], 0xCD);
    // Entry 0 is the oldest. Registers are those before the instruction, which is why the last
    // DJNZ below shows B = 1 and not 0.
    EXPECT_EQ(ring.at(2).registers.AF >> 8, 5);
    EXPECT_EQ(ring.at(6).address, 0x2012);
    EXPECT_EQ(ring.at(6).registers.BC >> 8, 1);
    EXPECT_EQ(format_trace_line(ring.at(2)).substr(0, 50),
              "2005  CD 10 20     CALL 0x2010          AF=0x0500 ");

    // Only the last 10,000 are kept.
    m.debugger.remove_breakpoint(0);
    m.debugger.run();
    // With no breakpoint left this runs all three frames; the result does not matter, the frames
    // are there to overfill the ring with the JR at 0x2009.
    m.run_until_stopped(3);
    EXPECT_EQ(ring.size(), TRACE_RING::default_capacity);
    EXPECT_EQ(ring.at(ring.size() - 1).address, 0x2009);
}

TEST(Debugger, StopStopsARunningMachine) {
    DEBUG_MACHINE m;
    load_call_program(m);
    m.machine.run_frame();
    // The first frame ran with no monitor installed, so stop() has to put one in for a machine
    // already under way, and run() must take it out again.
    EXPECT_EQ(m.cpu().monitor, nullptr);
    m.debugger.stop();
    ASSERT_TRUE(m.run_until_stopped(1));
    EXPECT_EQ(m.debugger.last_stop().reason, STOP::REASON::user);
    EXPECT_EQ(m.cpu().PC, 0x2009);
    m.debugger.run();
    EXPECT_EQ(m.cpu().monitor, nullptr);
}

TEST(Debugger, RegistersReadAndWriteByName) {
    DEBUG_MACHINE m;
    struct CASE {
        const char* name;
        uint16_t value, af, ix;
    } cases[] = {{"A", 0x12, 0x1200, 0},
                 {"F", 0x34, 0x0034, 0},
                 {"AF", 0xBEEF, 0xBEEF, 0},
                 {"IXH", 0x56, 0, 0x5600},
                 {"ixl", 0x78, 0, 0x0078}};
    for (const CASE& c : cases) {
        // Both pairs start at zero so that a write to one half shows whether it spilled into the
        // other: A = 0x12 must give AF = 0x1200.
        m.cpu().AF = m.cpu().IX = 0;
        std::optional<REGISTER> reg = find_register(c.name);
        ASSERT_TRUE(reg) << c.name;
        set_register(m.cpu(), *reg, c.value);
        EXPECT_EQ(m.cpu().AF, c.af) << c.name;
        EXPECT_EQ(m.cpu().IX, c.ix) << c.name;
        EXPECT_EQ(register_value(m.cpu(), *reg), c.value) << c.name;
    }
    // 0xC1 is 1100 0001 in binary: S and Z at the top, C at the bottom, and a dash for each clear
    // bit.
    EXPECT_EQ(format_flags(0xC1), "SZ-----C");
}

} // namespace

namespace {

TEST(LinkView, ShowsTheCommandBeingReceivedAndTheLastOnesCarriedOut) {
    DEBUG_MACHINE m;
    IO& io = *m.machine.io;
    // A byte is handed over in two writes, the data to 0xF1 first and then the strobe to 0xF5.
    auto send = [&](uint8_t byte) {
        io.write_io8(0xF1, byte);
        io.write_io8(0xF5, 0x02);
    };
    // Command bytes go out with the top bit set, 0xA5 here, but the view lists them without it as
    // 0x25.
    send(0x80 | 37); // cursor on
    send(0x80 | 36); // locate 3,1 with 'A': the last byte is still to come
    send(3);
    send(1);
    io.key_down('B');
    std::string view = link_view(io);
    // Locate is complete with its fourth byte, so these three must stay in the receiving part and
    // out of the list of finished commands.
    EXPECT_NE(view.find("Command being received (3): 0x24 0x03 0x01\n"), std::string::npos) << view;
    EXPECT_NE(view.find("Message posted: kind 0x00, data "), std::string::npos) << view;
    EXPECT_NE(view.find("Last commands, newest first:\n  37 cursor on: 0x25\n"), std::string::npos)
        << view;
    // The last byte carries the locate out: the receive buffer empties and the command moves to
    // the head of the list, above cursor on.
    send('A');
    view = link_view(io);
    EXPECT_NE(view.find("Command being received (0):\n"), std::string::npos) << view;
    EXPECT_NE(view.find("Cursor: column 3, line 1, shown"), std::string::npos) << view;
    EXPECT_NE(view.find("newest first:\n  36 locate: 0x24 0x03 0x01 0x41\n  37 cursor on"),
              std::string::npos)
        << view;
}

} // namespace
