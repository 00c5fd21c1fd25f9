// The session's time travel on the headless platform: Undo after a reset and a quick load, the
// rewind held on Shift+End, and input recordings made, stopped and played from the menu, to a
// file (the desktop) or as a download (the page).
#include <gtest/gtest.h>

#include "app/session_fixture.h"
#include "common/config.h"
#include "host/local_time.h"
#include "host/menu/menu_commands.h"
#include "platform/headless/headless_front.h"
#include "platform/headless/headless_platform.h"
#include "time/machine_hash.h"
#include "time/recording.h"
#include "x07/machine.h"
#include "x07/memory.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class TimeTravel : public SESSION_TEST {
  protected:
    void SetUp() override {
        SESSION_TEST::SetUp();
        session->loop.start();
    }
    // Frames as the platform runs them, with a key typed now and then.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (i % 20 == 0) machine().key_down('A' + i % 26);
            if (i % 20 == 5) machine().key_up('A' + i % 26);
            session->loop.run_frame();
        }
    }
};

TEST_F(TimeTravel, UndoTakesBackAResetOrAQuickLoadAndRedoesIt) {
    frames(10);
    EXPECT_EQ(session->menu_state().undo_label, "");
    ram(0x100) = 0x11;
    const std::vector<uint8_t> before = session->state_bytes();
    run_command(command::reset, *session);
    frames(3);
    const std::vector<uint8_t> after = session->state_bytes();
    EXPECT_EQ(session->menu_state().undo_label, "Undo Reset");
    run_command(command::undo, *session);
    EXPECT_EQ(session->state_bytes(), before);
    EXPECT_EQ(session->status().note, "Undone: Reset");
    EXPECT_EQ(session->menu_state().undo_label, "Redo Reset");
    run_command(command::undo, *session);
    EXPECT_EQ(session->state_bytes(), after);
    EXPECT_EQ(session->status().note, "Redone: Reset");

    run_command(command::quick_save_1, *session);
    ram(0x100) = 0x22;
    run_command(command::quick_load_1, *session);
    EXPECT_EQ(ram(0x100), 0x11);
    EXPECT_EQ(session->menu_state().undo_label, "Undo Load state");
    run_command(command::undo, *session);
    EXPECT_EQ(ram(0x100), 0x22);
    EXPECT_TRUE(front.messages.empty());
}

TEST_F(TimeTravel, ShiftEndHeldRunsTheMachineBackwardsAndLettingGoGoesOnFromThere) {
    std::vector<std::vector<uint8_t>> states{session->state_bytes()};
    for (int f = 0; f < 120; ++f) {
        frames(1);
        states.push_back(session->state_bytes());
    }
    const SHORTCUT rewind = shortcut_of(host_key::end, true, false);
    ASSERT_EQ(rewind.action, SHORTCUT::rewind);
    EXPECT_TRUE(session->shortcut(rewind, true, false));
    // A saved state every 4 frames, one each frame shown.
    for (int i = 0; i < 5; ++i)
        session->loop.run_frame();
    EXPECT_EQ(session->state_bytes(), states[100]);
    EXPECT_EQ(session->status().time_travel, "Rewind -0.3 s");
    EXPECT_TRUE(sound.silences > 0);
    session->shortcut(rewind, false, false);
    EXPECT_EQ(session->status().time_travel, "");
    session->loop.run_frame();
    EXPECT_NE(session->state_bytes(), states[100]);
}

TEST_F(TimeTravel, RewindSecondsOfNoneKeepNothingAndTheKeyRunsTheMachineOn) {
    std::string error;
    ASSERT_TRUE(storage->set_setting(TIME_TRAVEL::rewind_setting, "0", error)) << error;
    session->start();
    frames(20);
    const std::vector<uint8_t> before = session->state_bytes();
    session->shortcut(shortcut_of(host_key::end, true, false), true, false);
    session->loop.run_frame();
    EXPECT_EQ(session->status().time_travel, "");
    EXPECT_NE(session->state_bytes(), before);
}

TEST_F(TimeTravel, AnInputRecordingMadeFromTheMenuPlaysBackToTheSameMachine) {
    frames(30);
    front.recording_path = dir + "typing.x07rec";
    run_command(command::input_record, *session);
    EXPECT_TRUE(session->menu_state().recording_inputs);
    frames(130);
    EXPECT_EQ(session->status().time_travel, "Rec input 0:02");
    const uint32_t recorded = machine_hash(machine());
    run_command(command::input_stop, *session);
    EXPECT_EQ(session->status().note, "Recorded 2 s of input into typing.x07rec");
    ASSERT_TRUE(std::filesystem::exists(dir + "typing.x07rec"));

    run_command(command::reset, *session);
    frames(50);
    run_command(command::input_play, *session);
    EXPECT_TRUE(session->menu_state().playing_inputs);
    EXPECT_EQ(session->status().time_travel, "Play input 0:00 of 0:02");
    for (int i = 0; i < 130; ++i)
        session->loop.run_frame();
    EXPECT_EQ(machine_hash(machine()), recorded);
    EXPECT_EQ(session->status().note, "Played the recording to its end, the machine as recorded");
    EXPECT_FALSE(session->menu_state().playing_inputs);
    // Held on the moment recorded, until the user goes on.
    EXPECT_TRUE(session->loop.held(HOLD::pause));
    EXPECT_TRUE(front.messages.empty()) << front.messages.front();
    // Playing replaced the machine: Undo brings back the one before.
    EXPECT_EQ(session->menu_state().undo_label, "Undo Play input");
}

TEST_F(TimeTravel, ARecordingInProgressIsWrittenWhenTheMachineGoes) {
    front.recording_path = dir + "left.x07rec";
    run_command(command::input_record, *session);
    frames(90);
    session->stop();
    RECORDING recording;
    std::string error;
    ASSERT_TRUE(read_recording_file(dir + "left.x07rec", &recording, &error)) << error;
    EXPECT_EQ(recording.frames, 90u);
}

TEST_F(TimeTravel, WithoutFileNamesARecordingIsADownloadAndPlaysFromItsBytes) {
    run_command(command::input_record, *session);
    frames(70);
    const uint32_t recorded = machine_hash(machine());
    run_command(command::input_stop, *session);
    ASSERT_EQ(front.downloads.size(), 1u);
    EXPECT_EQ(front.downloads[0].name, "x07-input.x07rec");

    std::vector<uint8_t> damaged = front.downloads[0].bytes;
    damaged[damaged.size() / 2] ^= 1;
    const std::vector<uint8_t> state = session->state_bytes();
    EXPECT_FALSE(session->play_recording_bytes(damaged, "mine.x07rec"));
    EXPECT_EQ(front.messages,
              std::vector<std::string>{
                  "cannot load mine.x07rec: it is damaged (its checksum does not match)"});
    EXPECT_EQ(session->state_bytes(), state);

    ASSERT_TRUE(session->play_recording_bytes(front.downloads[0].bytes, "mine.x07rec"));
    for (int i = 0; i < 70; ++i)
        session->loop.run_frame();
    EXPECT_EQ(machine_hash(machine()), recorded);
}

// At a recording's end the desktop and the page give the user's speed and the real clock back;
// a program that runs on after it (the runner) keeps the recording's, and its player to ask.
TEST_F(TimeTravel, AtARecordingsEndTheSpeedAndClockGoBackUnlessThePlayerIsKept) {
    int64_t recorded_clock = 0;
    ASSERT_TRUE(parse_local_time("2008-02-13 14:05:09", recorded_clock));
    config.cpu_speed = 2;
    session->apply_config();
    session->time.start_recording(recorded_clock);
    frames(70);
    std::string problem;
    const RECORDING recording = session->time.stop_recording(&problem);
    ASSERT_EQ(problem, "");
    for (const bool keep : {false, true}) {
        config.cpu_speed = 0;
        session->apply_config();
        session->time.keep_player_at_end = keep;
        std::string error;
        ASSERT_TRUE(session->time.start_playing(recording, &error, nullptr)) << error;
        for (int i = 0; i < 100; ++i)
            session->loop.run_frame();
        int32_t now[8];
        session->host->get_local_time(now);
        EXPECT_EQ(config.cpu_speed, keep ? 2 : 0) << keep;
        EXPECT_EQ(now[0] == 2008, keep) << now[0];
        ASSERT_EQ(session->time.player_in_use() != nullptr, keep);
        if (keep) {
            EXPECT_EQ(session->time.player_in_use()->difference_text(), "");
        }
        session->time.stop_playing();
    }
}

// The page has no tape files: a tape the machine records and closes while a recording plays is
// offered as a download, under its recorded name.
TEST_F(TimeTravel, ATapeRecordedWhileARecordingPlaysIsOfferedUnderItsName) {
    run_command(command::input_record, *session);
    frames(10);
    session->rec_tape(dir + "saved.cas");
    frames(10);
    session->close_tape();
    frames(10);
    run_command(command::input_stop, *session);
    ASSERT_EQ(front.downloads.size(), 1u);
    const std::vector<uint8_t> recording = front.downloads[0].bytes;
    ASSERT_TRUE(std::filesystem::exists(dir + "saved.cas"));

    ASSERT_TRUE(session->play_recording_bytes(recording, "mine.x07rec"));
    for (int i = 0; i < 30; ++i)
        session->loop.run_frame();
    ASSERT_EQ(front.downloads.size(), 2u);
    EXPECT_EQ(front.downloads[1].name, "saved.cas");
    std::ifstream saved(dir + "saved.cas", std::ios::binary);
    EXPECT_EQ(front.downloads[1].bytes,
              std::vector<uint8_t>(std::istreambuf_iterator<char>(saved), {}));
}

// Played on another BASIC.ROM, the recording tells so when it starts and, at its end, from which
// second on the machine differed; the status line says it meanwhile.
TEST_F(TimeTravel, PlayedOnAnotherBasicRomTheRecordingTellsTheFirstSecondThatDiffers) {
    for (const char* name : {"BASIC.ROM", "FONT.ROM", "TV.ROM", "APP.ROM"})
        std::filesystem::copy_file(std::string(X07_FIRMWARE_DIR "/") + name,
                                   dir + "images/" + name);
    start();
    session->loop.start();
    frames(90);
    front.recording_path = dir + "typed.x07rec";
    run_command(command::input_record, *session);
    run_command(command::reset, *session);
    frames(180);
    run_command(command::input_stop, *session);

    // Another BASIC.ROM: all of it NOPs, run from the reset on.
    std::ofstream(dir + "images/BASIC.ROM", std::ios::binary) << std::string(20480, '\0');
    start(); // a new run, with the other BASIC.ROM
    session->loop.start();
    front.recording_path = dir + "typed.x07rec";
    run_command(command::input_play, *session);
    EXPECT_EQ(front.messages,
              std::vector<std::string>{
                  "The recording was made with other ROM or font images than these."});
    for (int i = 0; i < 120; ++i)
        session->loop.run_frame();
    EXPECT_EQ(session->status().time_travel, "Play input 0:02 of 0:03, differs from second 1");
    for (int i = 0; i < 60; ++i)
        session->loop.run_frame();
    EXPECT_EQ(session->status().note,
              "Played the recording: the machine differs from the recording from second 1 on");
}

} // namespace
