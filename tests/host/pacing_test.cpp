#include "host/frame_table.h"
#include "host/host_fixture.h"
#include "host/main_loop.h"

#include <algorithm>
#include <functional>
#include <numeric>

TEST(FrameTable, LengthsRotate17_17_16AndSixtyFramesTakeOneSecond) {
    FRAME_TABLE table;
    EXPECT_EQ(std::accumulate(std::begin(table.frame_ms_table), std::end(table.frame_ms_table), 0),
              1000);
    int total = 0;
    for (int frame = 0; frame < 120; frame++) {
        int32_t ms = table.next_frame_ms();
        EXPECT_EQ(ms, frame % 3 == 2 ? 16 : 17) << "frame " << frame;
        total += ms;
        if (frame == 59) {
            EXPECT_EQ(total, 1000);
        }
    }
    EXPECT_EQ(total, 2000);
    EXPECT_EQ(table.position, 0);
}

class PacingTest : public LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        start_loop(5000);
    }
};

TEST_F(PacingTest, FastHostDrawsEveryFrameSleepsAheadAndTitlesOncePerSecond) {
    for (int i = 0; i < 60; i++)
        loop->run_frame();
    EXPECT_EQ(window.paints, 60);
    // Each frame is drawn on time and the loop sleeps one frame length (plus a yield of 0).
    EXPECT_EQ(clock.now, 5000u + 1000u);
    EXPECT_EQ(loop->deadline, 5000u + 1000u);
    ASSERT_EQ(window.titles.size(), 1u);
    EXPECT_EQ(window.titles[0], "CANON X-07 - 60 fps (100 %)");
    for (int i = 0; i < 59; i++)
        loop->run_frame();
    EXPECT_EQ(window.titles.size(), 1u);
    loop->run_frame();
    EXPECT_EQ(window.titles.size(), 2u);
}

TEST_F(PacingTest, SlowHostSkipsTenLateFramesAndResynchronisesOnTheEleventh) {
    std::vector<int> painted;
    for (int i = 0; i < 23; i++) {
        clock.advance(40); // each frame costs 40 ms of wall time, far more than 17
        int before = window.paints;
        loop->run_frame();
        painted.push_back(window.paints - before);
    }
    // The first frame is late already; frames 1 to 10 are skipped, the 11th drawn with the
    // deadline moved to now, and the same again.
    std::vector<int> expected(23, 0);
    expected[10] = expected[21] = 1;
    EXPECT_EQ(painted, expected);
    EXPECT_EQ(loop->late_count, 1);
    EXPECT_TRUE(clock.sleeps.empty() || std::all_of(clock.sleeps.begin(), clock.sleeps.end(),
                                                    [](uint32_t s) { return s == 0; }));
}

TEST_F(PacingTest, SlowHostTitleCountsDrawnFramesAgainstFramesRun) {
    // 25 ms per frame: 40 frames per second run, of which only every 11th is drawn.
    while (window.titles.empty()) {
        clock.advance(25);
        loop->run_frame();
    }
    EXPECT_EQ(loop->frames_run, 0);
    EXPECT_EQ(window.titles[0], "CANON X-07 - 3 fps (7 %)");
}

TEST_F(PacingTest, LoopRunsFramesOnlyWhileAHostExistsAndStopsOnQuit) {
    struct QUITTING : RECORDING_WINDOW {
        int rounds_left = 0;
        bool handle_messages() override { return rounds_left-- > 0; }
    } quitting;
    quitting.rounds_left = 5;
    MAIN_LOOP runner(&clock, &quitting);
    runner.host = host.get();
    runner.run();
    EXPECT_EQ(runner.frames_run, 5);
    quitting.rounds_left = 5;
    runner.host = nullptr;
    runner.run();
    EXPECT_EQ(runner.frames_run, 0);
}

TEST_F(PacingTest, WhileRecordingTheCaptureClockDecidesWhatIsDrawn) {
    ASSERT_TRUE(loop->start_recording(10));
    for (int i = 0; i < 61; i++)
        loop->run_frame();
    // At 10 fps: the first frame at once, then one per 100 ms of emulated time (six frames).
    EXPECT_EQ(window.paints, 11);
    EXPECT_TRUE(host->stop_video_capture());
}

TEST_F(PacingTest, LongRunsKeepOnlyCountsAndTheLastTitle) {
    clock.record = false;
    window.record = false;
    for (int i = 0; i < 180; i++)
        loop->run_frame();
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_TRUE(window.titles.empty());
    EXPECT_EQ(clock.sleep_count, 360u); // a frame's sleep and a yield per frame
    EXPECT_EQ(window.title_count, 3u);
    EXPECT_EQ(window.last_title, "CANON X-07 - 60 fps (100 %)");
}

TEST_F(PacingTest, HeldMachineRunsNoFramesAndStartsAgainFromNow) {
    // The window's rounds of messages: the user pauses in round 2, a debugger stops the machine
    // in round 4, the pause ends in round 6 and the debugger lets go in round 8.
    struct SCRIPTED : RECORDING_WINDOW {
        std::function<void(int)> at_round;
        int round = 0;
        bool handle_messages() override {
            at_round(++round);
            return round <= 10;
        }
    } scripted;
    MAIN_LOOP runner(&clock, &scripted);
    runner.host = host.get();
    std::vector<int> frames_at_round;
    int paints_at_release = 0;
    scripted.at_round = [&](int round) {
        frames_at_round.push_back(runner.frames_run);
        if (round == 2) runner.hold(HOLD::pause, true);
        if (round == 4) runner.hold(HOLD::debugger, true);
        if (round == 6) runner.hold(HOLD::pause, false);
        if (round == 8) {
            runner.hold(HOLD::debugger, false);
            paints_at_release = window.paints;
        }
    };
    runner.run();
    EXPECT_EQ(frames_at_round, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3}));
    EXPECT_FALSE(runner.held());
    EXPECT_EQ(scripted.titles,
              (std::vector<std::string>{"CANON X-07 - paused", "CANON X-07 - paused",
                                        "CANON X-07 - stopped", "CANON X-07"}));
    // The held rounds rested instead of spinning; the pacing went on from the release, so the
    // three frames after it were on time and drawn, not skipped to catch up.
    EXPECT_EQ(std::count(clock.sleeps.begin(), clock.sleeps.end(), 10u), 6);
    EXPECT_EQ(window.paints - paints_at_release, 3);
    EXPECT_GT(sound.silences, 0);
}

// Fast forward draws a small share of its frames by design; the title tells the speed instead.
TEST_F(PacingTest, FastForwardTitleTellsTheSpeed) {
    loop->set_fast_forward(true);
    for (int i = 0; i < 500; i++) {
        clock.advance(2); // 500 frames in a second: 8.3 times the machine's speed
        loop->run_frame();
    }
    ASSERT_EQ(window.titles.size(), 1u);
    EXPECT_EQ(window.titles[0], "CANON X-07 - fast forward x8.3");
    // Paced again, the title is back to the frames drawn, from the first second on: half a
    // second of fast forward does not count into it.
    loop->set_fast_forward(false);
    run_frames(30);
    loop->set_fast_forward(true);
    for (int i = 0; i < 250; i++) {
        clock.advance(2);
        loop->run_frame();
    }
    loop->set_fast_forward(false);
    run_frames(61);
    ASSERT_EQ(window.titles.size(), 2u);
    EXPECT_NE(window.titles[1].find(" fps (100 %)"), std::string::npos) << window.titles[1];
}

TEST_F(PacingTest, FastForwardRunsFlatOutAndDrawsOncePerFrameLength) {
    loop->set_fast_forward(true);
    clock.sleeps.clear();
    for (int i = 0; i < 100; i++) {
        clock.advance(2); // a frame costs 2 ms of wall time
        loop->run_frame();
    }
    // No sleep but the yields; a frame drawn every 17 or 16 ms of wall time: 200 ms, 12 frames.
    EXPECT_TRUE(
        std::all_of(clock.sleeps.begin(), clock.sleeps.end(), [](uint32_t s) { return s == 0; }));
    EXPECT_EQ(window.paints, 11);
    loop->set_fast_forward(false);
    EXPECT_EQ(loop->deadline, clock.now);
    clock.sleeps.clear();
    run_frames(3);
    // Paced again: each frame drawn on time and a frame's sleep after it.
    EXPECT_EQ(window.paints, 14);
    EXPECT_EQ(std::count(clock.sleeps.begin(), clock.sleeps.end(), 0u), 3);
    EXPECT_EQ(clock.sleeps.size(), 6u);
}

// Typing a text runs flat out, as fast forward does, and the chosen pacing comes back with the
// text's end; with fast typing off the text is typed at the chosen pace.
TEST_F(PacingTest, TypingRunsFlatOutUntilTheTextIsDone) {
    for (bool fast_typing : {true, false}) {
        host->fast_typing = fast_typing;
        host->paste_text("AB"); // 20 frames
        clock.sleeps.clear();
        int frames = 0;
        while (host->pasting()) {
            clock.advance(2);
            loop->run_frame();
            frames++;
        }
        EXPECT_EQ(frames, 20);
        const bool slept =
            std::any_of(clock.sleeps.begin(), clock.sleeps.end(), [](uint32_t s) { return s > 0; });
        EXPECT_EQ(slept, !fast_typing) << fast_typing;
        EXPECT_FALSE(loop->flat_out());
        clock.sleeps.clear();
        run_frames(3);
        // Paced again: a frame's length of sleep after (nearly) every frame.
        EXPECT_GE(clock.sleeps.size() - std::count(clock.sleeps.begin(), clock.sleeps.end(), 0u),
                  2u)
            << fast_typing;
    }
}
