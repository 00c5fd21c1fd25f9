// The rewind puts the machine exactly into the state saved at an earlier frame, keeps the
// seconds it is set to, and lets the machine go on from where it went back to; Undo takes back
// a change and a second Undo takes back the first.

#include "firmware_machine.h"

#include "time/rewind.h"
#include "time/undo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using STATE = std::vector<uint8_t>;

// Frames with keys typed in them, and the state after each frame (states[f] after frame f).
std::vector<STATE> typed_frames(FIRMWARE_MACHINE& m, int count) {
    std::vector<STATE> states{m.machine.save_state()};
    const std::string keys = "CLS\rBEEP\rPRINT 2\r";
    for (int f = 1; f <= count; ++f) {
        const int key = keys[size_t(f / 4) % keys.size()];
        if (f % 4 == 0) m.machine.key_down(key == '\r' ? 0x0D : key);
        if (f % 4 == 2) m.machine.key_up(key == '\r' ? 0x0D : key);
        m.machine.run_frame();
        states.push_back(m.machine.save_state());
    }
    return states;
}

TEST(Rewind, SteppingBackGivesExactlyTheStateSavedAtThatFrame) {
    const struct { int interval, steps; } cases[] = {{1, 1}, {1, 37}, {4, 1}, {4, 20}};
    for (const auto& c : cases) {
        FIRMWARE_MACHINE m;
        m.frames(60);
        REWIND rewind(m.machine, 60, c.interval);
        const std::vector<STATE> states = typed_frames(m, 100);
        for (int i = 0; i < c.steps; ++i)
            ASSERT_TRUE(rewind.step_back());
        const int frame = 100 - c.steps * c.interval;
        EXPECT_EQ(rewind.frames_back(), 100 - frame);
        EXPECT_EQ(m.machine.save_state(), states[size_t(frame)])
            << "every " << c.interval << " frames, " << c.steps << " steps back";
    }
}

TEST(Rewind, GoesOnFromWhereItWentBackTo) {
    FIRMWARE_MACHINE m;
    m.frames(60);
    REWIND rewind(m.machine, 60, 1);
    const std::vector<STATE> states = typed_frames(m, 50);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(rewind.step_back());
    // No keys this time: another future, which replaces the one left.
    m.frames(3);
    EXPECT_EQ(rewind.frames_back(), 0);
    EXPECT_EQ(rewind.states(), 43);
    ASSERT_TRUE(rewind.step_back());
    ASSERT_TRUE(rewind.step_back());
    ASSERT_TRUE(rewind.step_back());
    EXPECT_EQ(m.machine.save_state(), states[40]);
}

TEST(Rewind, KeepsItsSecondsAndNoMore) {
    FIRMWARE_MACHINE m;
    REWIND rewind(m.machine, 1, 1);
    const std::vector<STATE> states = typed_frames(m, 300);
    // A second, and at most a group of states more.
    EXPECT_GE(rewind.states(), 60);
    EXPECT_LE(rewind.states(), 90);
    int steps = 0;
    while (rewind.step_back())
        steps++;
    EXPECT_EQ(steps, rewind.states() - 1);
    EXPECT_EQ(m.machine.save_state(), states[size_t(300 - steps)]);
    // Nothing older: the machine stays at the oldest state.
    EXPECT_FALSE(rewind.step_back());
    EXPECT_EQ(m.machine.save_state(), states[size_t(300 - steps)]);
}

TEST(Rewind, NothingKeptNothingToGoBackTo) {
    FIRMWARE_MACHINE m;
    REWIND rewind(m.machine, 60, 4);
    m.frames(3);
    const STATE state = m.machine.save_state();
    EXPECT_FALSE(rewind.step_back());
    EXPECT_EQ(m.machine.save_state(), state);
}

TEST(Undo, TakesBackAResetAndASecondUndoTakesBackTheFirst) {
    FIRMWARE_MACHINE m;
    UNDO_KEEPER undo;
    std::string error;
    EXPECT_FALSE(undo.undo(m.machine, &error));
    EXPECT_EQ(error, "there is nothing to undo");

    m.frames(60);
    m.type("10 REM HELLO\r");
    const STATE typed = m.machine.save_state();
    undo.keep(m.machine, "Reset");
    m.machine.reset();
    m.frames(30);
    const STATE after_reset = m.machine.save_state();
    EXPECT_EQ(undo.label(), "Undo Reset");

    ASSERT_TRUE(undo.undo(m.machine, &error)) << error;
    EXPECT_EQ(m.machine.save_state(), typed);
    EXPECT_EQ(undo.label(), "Redo Reset");
    ASSERT_TRUE(undo.undo(m.machine, &error)) << error;
    EXPECT_EQ(m.machine.save_state(), after_reset);
    EXPECT_EQ(undo.label(), "Undo Reset");
}

} // namespace
