#include "host/frame_table.h"
#include "host/host_fixture.h"
#include "host/main_loop.h"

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
