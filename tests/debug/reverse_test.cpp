// Going backwards: step back for every kind of instruction boundary, and reverse-continue to the
// previous hit of a breakpoint and of a watchpoint, across frames.

#include "debug_machine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct STEP_CASE {
    const char* name;
    std::vector<int> program; // at 0x2000
    void (*setup)(Z80& cpu);
    uint16_t pc_after; // where the step goes
};

void nothing(Z80&) {}
void block_copy(Z80& cpu) {
    cpu.HL = 0x3000;
    cpu.DE = 0x3100;
    cpu.BC = 3;
}
void interrupt_due(Z80& cpu) {
    cpu.IFF1 = cpu.IFF2 = 1;
    cpu.interrupt_enable = 0x08;
    cpu.pending_interrupts = Z80::pending_restart_3c;
}

const STEP_CASE step_cases[] = {
    {"plain", {0x3E, 0x41, 0x32, 0x00, 0x30}, nothing, 0x2002}, // LD A,41h
    {"block repeat", {0xED, 0xB0, 0x00}, block_copy, 0x2000},   // LDIR: one round
    {"interrupt taken", {0x00, 0x00}, interrupt_due, 0x003C},   // NOP, then RST 3Ch
    {"halt", {0x76}, nothing, 0x2000},                          // HALT stays
    {"store", {0x21, 0x00, 0x30, 0x36, 0x99}, nothing, 0x2003}, // LD HL; LD (HL),99h
};

class StepBack : public ::testing::TestWithParam<STEP_CASE> {};

TEST_P(StepBack, GivesTheStateBeforeTheStep) {
    const STEP_CASE& c = GetParam();
    DEBUG_MACHINE m;
    m.load({});
    uint16_t at = 0x2000;
    for (int b : c.program)
        m.machine.memory->main_ram[at++] = uint8_t(b);
    c.setup(m.cpu());
    m.debugger.keep_history(true);
    m.debugger.keep_trace(true);
    m.debugger.stop();
    // Stopped at the first instruction: mid-frame.
    ASSERT_TRUE(m.run_until_stopped());
    const std::vector<uint8_t> before = m.machine.save_state();
    const int trace_before = m.debugger.trace().size();
    const uint16_t pc_before = m.cpu().PC;

    m.debugger.step();
    ASSERT_TRUE(m.run_until_stopped());
    EXPECT_EQ(m.cpu().PC, c.pc_after);
    const uint64_t count = m.debugger.instructions();

    ASSERT_TRUE(m.debugger.step_back());
    EXPECT_TRUE(m.debugger.stopped());
    EXPECT_EQ(m.debugger.instructions(), count - 1);
    EXPECT_EQ(m.debugger.trace().size(), trace_before);
    EXPECT_EQ(m.cpu().PC, pc_before);
    EXPECT_EQ(m.machine.save_state(), before);

    // Forward again from there: the same step, the same machine.
    m.debugger.step();
    ASSERT_TRUE(m.run_until_stopped());
    EXPECT_EQ(m.debugger.instructions(), count);
}

INSTANTIATE_TEST_SUITE_P(Classes, StepBack, ::testing::ValuesIn(step_cases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (ch == ' ') ch = '_';
    return name;
});

TEST(StepBack, TheFirstStepOfAnInstructionSequenceEachGoesBackOneAtATime) {
    DEBUG_MACHINE m;
    // LD A,1; LD B,2; LD C,3; ADD A,B; ADD A,C
    m.load({0x3E, 0x01, 0x06, 0x02, 0x0E, 0x03, 0x80, 0x81});
    m.debugger.keep_history(true);
    m.debugger.stop();
    ASSERT_TRUE(m.run_until_stopped());
    std::vector<std::vector<uint8_t>> states{m.machine.save_state()};
    for (int i = 0; i < 5; ++i) {
        m.debugger.step();
        ASSERT_TRUE(m.run_until_stopped());
        states.push_back(m.machine.save_state());
    }
    EXPECT_EQ(m.cpu().AF >> 8, 6);
    for (int i = 4; i >= 0; --i) {
        ASSERT_TRUE(m.debugger.step_back());
        EXPECT_EQ(m.machine.save_state(), states[size_t(i)]) << "back to step " << i;
    }
}

TEST(StepBack, WithoutTheHistoryThereIsNoWayBack) {
    DEBUG_MACHINE m;
    m.load({0x00, 0x00});
    m.debugger.stop();
    ASSERT_TRUE(m.run_until_stopped());
    m.debugger.step();
    ASSERT_TRUE(m.run_until_stopped());
    const std::vector<uint8_t> state = m.machine.save_state();
    EXPECT_FALSE(m.debugger.step_back());
    EXPECT_EQ(m.machine.save_state(), state);
}

// LD HL,3000h; loop: INC (HL); LD DE,1000h; delay: DEC DE; LD A,D; OR E; JR NZ,delay; JR loop.
// Each round takes longer than a frame.
void load_counting_loop(DEBUG_MACHINE& m) {
    m.load({0x21, 0x00, 0x30, 0x34, 0x11, 0x00, 0x10, 0x1B, 0x7A, 0xB3, 0x20, 0xFB, 0x18, 0xF5});
}

struct REVERSE_CASE {
    const char* name;
    bool watch;  // a watchpoint on writes to 0x3000, else a breakpoint on INC (HL)
    uint16_t pc; // where each hit stops
    int counted; // the count at 0x3000 at the first hit
};

const REVERSE_CASE reverse_cases[] = {
    {"breakpoint", false, 0x2003, 0},
    {"watchpoint", true, 0x2004, 1},
};

class ReverseContinue : public ::testing::TestWithParam<REVERSE_CASE> {};

TEST_P(ReverseContinue, StopsAtThePreviousHit) {
    const REVERSE_CASE& c = GetParam();
    DEBUG_MACHINE m;
    load_counting_loop(m);
    if (c.watch) {
        WATCHPOINT w;
        w.first = w.last = 0x3000;
        m.debugger.add_watchpoint(w);
    } else {
        BREAKPOINT b;
        b.address = 0x2003;
        m.debugger.add_breakpoint(b);
    }
    m.debugger.keep_history(true);
    m.debugger.keep_trace(true);
    std::vector<std::vector<uint8_t>> hits;
    std::vector<TRACE_ENTRY> traces; // the last instruction traced at each hit
    for (int i = 0; i < 4; ++i) {
        if (i > 0) m.debugger.run();
        ASSERT_TRUE(m.run_until_stopped(10));
        ASSERT_EQ(m.cpu().PC, c.pc);
        ASSERT_EQ(m.ram(0x3000), c.counted + i);
        hits.push_back(m.machine.save_state());
        const TRACE_RING& trace = m.debugger.trace();
        traces.push_back(trace.at(trace.size() - 1));
    }
    const STOP last = m.debugger.last_stop();
    for (int i = 2; i >= 0; --i) {
        ASSERT_TRUE(m.debugger.reverse_continue()) << "hit " << i;
        EXPECT_EQ(m.cpu().PC, c.pc);
        EXPECT_EQ(m.ram(0x3000), c.counted + i);
        EXPECT_EQ(m.debugger.last_stop().reason, last.reason);
        EXPECT_EQ(m.debugger.last_stop().text().substr(0, 12), last.text().substr(0, 12));
        // The ring passed since is made again from the state the way back started from.
        const TRACE_RING& trace = m.debugger.trace();
        ASSERT_GT(trace.size(), 0);
        EXPECT_EQ(format_trace_line(trace.at(trace.size() - 1)),
                  format_trace_line(traces[size_t(i)]));
        EXPECT_EQ(m.machine.save_state(), hits[size_t(i)]) << "hit " << i;
    }
    // Before the first hit there is none: the oldest moment kept.
    EXPECT_FALSE(m.debugger.reverse_continue());
    EXPECT_EQ(m.debugger.last_stop().reason, STOP::REASON::history_start);
    EXPECT_EQ(m.debugger.instructions(), 0u);
    EXPECT_EQ(m.cpu().PC, 0x2000);

    // And forward again to the first hit.
    m.debugger.run();
    ASSERT_TRUE(m.run_until_stopped(10));
    EXPECT_EQ(m.machine.save_state(), hits[0]);
}

INSTANTIATE_TEST_SUITE_P(Stops, ReverseContinue, ::testing::ValuesIn(reverse_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// What reaches the machine between frames (here a byte of RAM changed at every frame, as a key
// or a tape would change the machine) is in the state the next run starts from, so going back
// gives the machine as it was, inputs and all.
TEST(ReverseContinueAcrossInputs, TheMachineGoneBackToHadTheInputsOfItsTime) {
    DEBUG_MACHINE m;
    // loop: LD A,(3000h) via HL; LD (3001h),A; a delay of more than a frame; JR loop.
    m.load({0x21, 0x00, 0x30, 0x7E, 0x32, 0x01, 0x30, 0x11, 0x00, 0x10, 0x1B, 0x7A, 0xB3, 0x20,
            0xFB, 0x18, 0xF2});
    BREAKPOINT b;
    b.address = 0x2004;
    m.debugger.add_breakpoint(b);
    m.debugger.keep_history(true);
    uint8_t input = 0;
    std::vector<std::vector<uint8_t>> hits;
    std::vector<uint8_t> read;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) m.debugger.run();
        for (int frame = 0; frame < 10 && !m.debugger.stopped(); ++frame) {
            m.machine.memory->main_ram[0x3000] = input += 7;
            m.machine.run_frame();
        }
        ASSERT_TRUE(m.debugger.stopped());
        hits.push_back(m.machine.save_state());
        read.push_back(uint8_t(m.cpu().AF >> 8));
    }
    // Each hit read another input.
    EXPECT_NE(read[1], read[2]);
    for (int i = 2; i >= 0; --i) {
        ASSERT_TRUE(m.debugger.reverse_continue());
        EXPECT_EQ(uint8_t(m.cpu().AF >> 8), read[size_t(i)]);
        EXPECT_EQ(m.machine.save_state(), hits[size_t(i)]) << "hit " << i;
    }
}

} // namespace
