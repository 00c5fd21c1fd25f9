// An input recording played back gives the machine that was recorded, frame for frame: typing,
// a program saved on a tape and loaded back, a speed change, a reset and a state loaded; a
// machine that differs is told by its first second.
//
// What is typed is a line of a BASIC program, SAVE"T writes it on the tape, LOAD"T reads it
// back (both from the function keys with shift).

#include "firmware_machine.h"

#include "device/test_host.h"
#include "time/machine_hash.h"
#include "time/player.h"
#include "time/recorder.h"
#include "x07/io.h"
#include "x07/memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const char* const write_text = "10 REM HELLO TAPE\r";

// What is to be the same: the display, both RAMs, the fingerprint.
struct MACHINE_VIEW {
    std::vector<uint8_t> display, ram;
    uint32_t hash = 0;
    bool operator==(const MACHINE_VIEW&) const = default;
};

MACHINE_VIEW view(const MACHINE& machine) {
    MACHINE_VIEW v;
    v.display.assign(machine.io->display, machine.io->display + sizeof machine.io->display);
    const MEMORY& m = *machine.memory;
    v.ram.assign(m.main_ram, m.main_ram + sizeof m.main_ram);
    v.ram.insert(v.ram.end(), m.second_ram, m.second_ram + sizeof m.second_ram);
    v.hash = machine_hash(machine);
    return v;
}

// Saves a program on a tape, loads it back, with a speed change, a reset and a state loaded on
// the way; the recording of it all.
RECORDING record_session(const TEMP_DIR& dir, MACHINE_VIEW* end) {
    FIRMWARE_MACHINE m;
    m.frames(60);
    INPUT_RECORDER recorder(m.machine, 1700000000);
    m.machine.reset();
    m.frames(60);
    m.type(write_text);
    m.machine.rec_tape(dir.file("saved.cas"));
    m.shifted(FIRMWARE_MACHINE::vk_f3);
    m.type("T\r");
    m.frames(120);
    m.machine.close_tape();
    const std::vector<uint8_t> before_load = m.machine.save_state();
    config.cpu_speed = 1;
    m.machine.apply_config();
    m.type("CLS\r");
    m.machine.load_state(before_load);
    m.machine.play_tape(dir.file("saved.cas"));
    m.shifted(FIRMWARE_MACHINE::vk_f4);
    m.type("T\r");
    m.frames(120);
    m.type("LIST\r");
    m.frames(40);
    *end = view(m.machine);
    EXPECT_EQ(recorder.problem(), "");
    return recorder.result();
}

void play(INPUT_PLAYER& player, FIRMWARE_MACHINE& m) {
    while (!player.finished()) {
        player.before_frame(m.machine);
        m.machine.run_frame();
        player.after_frame(m.machine);
    }
}

TEST(Replay, ARecordingPlaysBackToTheSameMachine) {
    TEMP_DIR dir;
    MACHINE_VIEW recorded;
    const RECORDING recording = record_session(dir, &recorded);
    std::string error;
    ASSERT_TRUE(write_recording_file(dir.file("session.x07rec"), recording, &error)) << error;

    // Another machine, on the same images, played from the file: the tape saved goes elsewhere.
    RECORDING from_file;
    ASSERT_TRUE(read_recording_file(dir.file("session.x07rec"), &from_file, &error)) << error;
    FIRMWARE_MACHINE m;
    m.frames(7);
    INPUT_PLAYER player;
    player.tape_output = dir.file("replayed.cas");
    ASSERT_TRUE(player.start(m.machine, from_file, &error)) << error;
    play(player, m);
    EXPECT_EQ(player.first_difference(), 0u) << player.difference_text();
    EXPECT_EQ(player.problem(), "");
    const MACHINE_VIEW replayed = view(m.machine);
    EXPECT_TRUE(replayed.display == recorded.display) << "the display differs at the end";
    EXPECT_TRUE(replayed.ram == recorded.ram) << "the RAM differs at the end";
    EXPECT_EQ(replayed.hash, recorded.hash);
    const std::vector<uint8_t> tape = dir.read("saved.cas");
    EXPECT_GT(tape.size(), 10u);
    EXPECT_EQ(dir.read("replayed.cas"), tape);
    // The tape closed is handed over too, under its recorded name, once.
    const std::vector<INPUT_PLAYER::TAPE> handed = player.take_tapes_recorded();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].name, "saved.cas");
    EXPECT_EQ(handed[0].bytes, tape);
    EXPECT_TRUE(player.take_tapes_recorded().empty());
}

TEST(Replay, TheFirstSecondThatDiffersIsTold) {
    TEMP_DIR dir;
    MACHINE_VIEW recorded;
    RECORDING recording = record_session(dir, &recorded);
    ASSERT_GT(recording.hashes.size(), 4u);
    recording.hashes[3] ^= 1;
    recording.hashes[4] ^= 1;
    FIRMWARE_MACHINE m;
    INPUT_PLAYER player;
    std::string error;
    ASSERT_TRUE(player.start(m.machine, recording, &error)) << error;
    play(player, m);
    EXPECT_EQ(player.first_difference(), 4u);
    EXPECT_EQ(player.difference_text(), "the machine differs from the recording from second 4 on");
}

} // namespace
